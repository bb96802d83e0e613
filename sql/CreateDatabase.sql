SET FOREIGN_KEY_CHECKS=0;

CREATE TABLE `applog` (
  `aid` INTEGER(10) UNSIGNED NOT NULL AUTO_INCREMENT,
  `aname` VARCHAR(20) NOT NULL DEFAULT '',
  `aver` VARCHAR(10) NOT NULL DEFAULT '',
  `adate` TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP,
  `alog` TEXT,
  `aupdate` TIMESTAMP NOT NULL DEFAULT '0000-00-00 00:00:00',
  `h` CHAR(32) DEFAULT NULL,
  PRIMARY KEY (`aid`),
  KEY `adate` (`adate`)
) ENGINE=InnoDB CHARACTER SET 'utf8' COLLATE 'utf8_general_ci';

CREATE TABLE `bahanbakar` (
  `idbahanbakar` INTEGER(11) NOT NULL AUTO_INCREMENT,
  `nama` VARCHAR(20) DEFAULT NULL,
  `hargaperliter` DECIMAL(19,4) DEFAULT NULL,
  `tgledit` TIMESTAMP NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (`idbahanbakar`)
) ENGINE=InnoDB CHARACTER SET 'utf8' COLLATE 'utf8_general_ci';

CREATE TABLE `gantishift` (
  `idgantishift` INTEGER(11) NOT NULL AUTO_INCREMENT,
  `idkomputer` VARCHAR(30) DEFAULT NULL,
  `iduser` INTEGER(11) DEFAULT NULL,
  `idshift` INTEGER(11) DEFAULT NULL,
  `idterminal` INTEGER(11) DEFAULT NULL,
  `tglawal` DATE DEFAULT NULL,
  `jamawal` TIME DEFAULT NULL,
  `saldoawal` DECIMAL(19,4) NOT NULL DEFAULT 0.0000,
  `tglakhir` DATE DEFAULT NULL,
  `jamakhir` TIME DEFAULT NULL,
  `saldoakhir` DECIMAL(19,4) NOT NULL DEFAULT 0.0000,
  `jumlahkas` DECIMAL(19,4) NOT NULL DEFAULT 0.0000,
  `catatan` TEXT,
  `nextshift_iduser` INTEGER(11) DEFAULT NULL,
  `nextshift_nama` VARCHAR(30) DEFAULT NULL,
  `shiftopen` TINYINT(1) DEFAULT 1,
  PRIMARY KEY (`idgantishift`),
  UNIQUE KEY `gantishift_idxuser` (`iduser`, `idshift`, `tglawal`) USING BTREE
) ENGINE=InnoDB CHARACTER SET 'utf8' COLLATE 'utf8_general_ci';

CREATE TABLE `jabatan` (
  `idjabatan` INTEGER(11) NOT NULL AUTO_INCREMENT,
  `nama` VARCHAR(50) DEFAULT NULL,
  `tgledit` TIMESTAMP NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (`idjabatan`)
) ENGINE=InnoDB CHARACTER SET 'utf8' COLLATE 'utf8_general_ci';

CREATE TABLE `jenissopir` (
  `idjenissopir` INTEGER(11) NOT NULL AUTO_INCREMENT,
  `nama` VARCHAR(30) DEFAULT NULL,
  PRIMARY KEY (`idjenissopir`)
) ENGINE=InnoDB CHARACTER SET 'utf8' COLLATE 'utf8_general_ci';

CREATE TABLE `jenistaksi` (
  `idjenistaksi` INTEGER(11) NOT NULL AUTO_INCREMENT,
  `nama` VARCHAR(30) DEFAULT NULL,
  `merk` VARCHAR(20) DEFAULT '',
  `model` VARCHAR(30) DEFAULT '',
  `variant` VARCHAR(30) DEFAULT '',
  `kategori` VARCHAR(30) DEFAULT '',
  `warna` VARCHAR(30) DEFAULT '',
  `idbahanbakar` INTEGER(11) DEFAULT NULL,
  PRIMARY KEY (`idjenistaksi`)
) ENGINE=InnoDB CHARACTER SET 'utf8' COLLATE 'utf8_general_ci';

CREATE TABLE `karyawan` (
  `idkaryawan` INTEGER(11) NOT NULL AUTO_INCREMENT,
  `nik` VARCHAR(20) NOT NULL,
  `noktp` VARCHAR(30) DEFAULT '',
  `nama` VARCHAR(40) DEFAULT '',
  `jnskelamin` ENUM('Laki-laki','Perempuan') DEFAULT NULL,
  `alamat` VARCHAR(100) DEFAULT '',
  `notelp` VARCHAR(20) DEFAULT '',
  `idjabatan` INTEGER(11) DEFAULT NULL,
  `tgledit` TIMESTAMP NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  `tptlahir` VARCHAR(30) DEFAULT '',
  `tgllahir` DATE DEFAULT NULL,
  `goldarah` VARCHAR(2) DEFAULT '',
  `img` BLOB,
  PRIMARY KEY (`idkaryawan`),
  KEY `idjabatan` (`idjabatan`),
  CONSTRAINT `karyawan_jabatan` FOREIGN KEY (`idjabatan`) REFERENCES `jabatan` (`idjabatan`) ON UPDATE CASCADE
) ENGINE=InnoDB CHARACTER SET 'utf8' COLLATE 'utf8_general_ci';

CREATE TABLE `pelanggan` (
  `idpelanggan` INTEGER(11) NOT NULL AUTO_INCREMENT,
  `nama` VARCHAR(60) DEFAULT '',
  `alamat` VARCHAR(150) DEFAULT '',
  `jenis` TINYINT(1) DEFAULT 0 COMMENT '0 = hotel\r\n1 = personal',
  `img` BLOB,
  PRIMARY KEY (`idpelanggan`),
  KEY `jenis` (`jenis`)
) ENGINE=InnoDB CHARACTER SET 'utf8' COLLATE 'utf8_general_ci';

CREATE TABLE `pembagian` (
  `idpembagian` INTEGER(11) NOT NULL AUTO_INCREMENT,
  `nama` VARCHAR(30) DEFAULT NULL,
  `persentase` DECIMAL(4,2) DEFAULT NULL,
  `tgledit` TIMESTAMP NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (`idpembagian`)
) ENGINE=InnoDB CHARACTER SET 'utf8' COLLATE 'utf8_general_ci';

CREATE TABLE `pemilik` (
  `idpemilik` INTEGER(11) NOT NULL AUTO_INCREMENT,
  `noanggota` VARCHAR(20) DEFAULT NULL,
  `noktp` VARCHAR(20) NOT NULL,
  `nama` VARCHAR(50) DEFAULT NULL,
  `jnskelamin` ENUM('Laki-laki','Perempuan') DEFAULT NULL,
  `alamat` VARCHAR(100) DEFAULT NULL,
  `notelp` VARCHAR(20) DEFAULT NULL,
  `pekerjaan` VARCHAR(50) DEFAULT NULL,
  `tgledit` TIMESTAMP NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  `tptlahir` VARCHAR(30) DEFAULT '',
  `tgllahir` DATE DEFAULT NULL,
  `goldarah` VARCHAR(2) DEFAULT '',
  PRIMARY KEY (`idpemilik`),
  UNIQUE KEY `noanggota` (`noanggota`)
) ENGINE=InnoDB CHARACTER SET 'utf8' COLLATE 'utf8_general_ci';

CREATE TABLE `setting` (
  `nama` VARCHAR(20) NOT NULL,
  `nilai` BLOB,
  PRIMARY KEY (`nama`)
) ENGINE=InnoDB CHARACTER SET 'utf8' COLLATE 'utf8_general_ci';

CREATE TABLE `shift` (
  `idshift` INTEGER(11) NOT NULL AUTO_INCREMENT,
  `nama` VARCHAR(20) DEFAULT NULL,
  `masuk` TIME DEFAULT NULL,
  `lama` TIME DEFAULT NULL,
  `tgledit` TIMESTAMP NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (`idshift`)
) ENGINE=InnoDB CHARACTER SET 'utf8' COLLATE 'utf8_general_ci';

CREATE TABLE `sopir` (
  `idsopir` INTEGER(11) NOT NULL AUTO_INCREMENT,
  `nosopir` VARCHAR(10) NOT NULL,
  `nosim` VARCHAR(20) NOT NULL,
  `nama` VARCHAR(40) DEFAULT NULL,
  `jnskelamin` ENUM('Laki-laki','Perempuan') DEFAULT NULL,
  `alamat` VARCHAR(100) DEFAULT NULL,
  `notelp` VARCHAR(20) DEFAULT NULL,
  `nonaktif` TINYINT(1) NOT NULL DEFAULT 0,
  `tptlahir` VARCHAR(30) DEFAULT '',
  `tgllahir` DATE DEFAULT NULL,
  `goldarah` VARCHAR(2) DEFAULT '',
  `img` BLOB,
  `idjenissopir` INTEGER(11) DEFAULT NULL,
  `tglphk` DATE DEFAULT NULL,
  `idmaxks` INTEGER(11) DEFAULT 1,
  `maxks` DECIMAL(19,4) NOT NULL DEFAULT 0.0000,
  PRIMARY KEY (`idsopir`),
  UNIQUE KEY `nosim` (`nosim`),
  KEY `nosopir` (`nosopir`),
  KEY `nama` (`nama`),
  KEY `nonaktif` (`nonaktif`),
  KEY `idjenissopir` (`idjenissopir`),
  CONSTRAINT `tx_sopir_jenissopir` FOREIGN KEY (`idjenissopir`) REFERENCES `jenissopir` (`idjenissopir`) ON UPDATE CASCADE
) ENGINE=InnoDB CHARACTER SET 'utf8' COLLATE 'utf8_general_ci';

CREATE TABLE `taksi` (
  `idtaksi` INTEGER(11) NOT NULL AUTO_INCREMENT,
  `notaksi` VARCHAR(10) NOT NULL,
  `idpemilik` INTEGER(11) NOT NULL,
  `nopolisi` VARCHAR(12) NOT NULL,
  `namastnk` VARCHAR(30) DEFAULT NULL,
  `alamatstnk` VARCHAR(60) DEFAULT NULL,
  `idjenistaksi` INTEGER(11) DEFAULT NULL,
  `tahun` INTEGER(11) DEFAULT NULL,
  `norangka` VARCHAR(30) DEFAULT NULL,
  `nomesin` VARCHAR(20) DEFAULT NULL,
  `nonaktif` TINYINT(1) NOT NULL DEFAULT 0,
  `tgledit` TIMESTAMP NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  `idtargetsetoran` INTEGER(11) DEFAULT NULL,
  `targetsetoran` DECIMAL(19,4) DEFAULT 0.0000,
  `masuktabungan` DECIMAL(19,4) DEFAULT 0.0000,
  `kmgantioli` INTEGER(11) NOT NULL DEFAULT 0,
  `tglstnk` DATE DEFAULT NULL,
  `tglkir` DATE DEFAULT NULL,
  `tgltera` DATE DEFAULT NULL,
  `tglorganda` DATE DEFAULT NULL,
  `tglijintrayek` DATE DEFAULT NULL,
  `tglkp` DATE DEFAULT NULL,
  `statuskelola` TINYINT(4) DEFAULT 1,
  `idsopir` INTEGER(11) DEFAULT NULL,
  PRIMARY KEY (`idtaksi`),
  UNIQUE KEY `notaksi` (`notaksi`),
  KEY `nopolisi` (`nopolisi`),
  KEY `idpemilik` (`idpemilik`),
  KEY `idtargetsetoran` (`idtargetsetoran`),
  KEY `idjenistaksi` (`idjenistaksi`),
  CONSTRAINT `tx_taksi_jenistaksi` FOREIGN KEY (`idjenistaksi`) REFERENCES `jenistaksi` (`idjenistaksi`) ON UPDATE CASCADE,
  CONSTRAINT `tx_taksi_pemilik` FOREIGN KEY (`idpemilik`) REFERENCES `pemilik` (`idpemilik`) ON UPDATE CASCADE
) ENGINE=InnoDB CHARACTER SET 'utf8' COLLATE 'utf8_general_ci';

CREATE TABLE `terminal` (
  `idterminal` INTEGER(11) NOT NULL AUTO_INCREMENT,
  `nama` VARCHAR(20) DEFAULT NULL,
  `tgledit` TIMESTAMP NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (`idterminal`)
) ENGINE=InnoDB CHARACTER SET 'utf8' COLLATE 'utf8_general_ci';

CREATE TABLE `zona` (
  `idzona` INTEGER(11) NOT NULL AUTO_INCREMENT,
  `nama` VARCHAR(20) DEFAULT NULL,
  `tgledit` TIMESTAMP NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  `literbbm` INTEGER(11) DEFAULT NULL,
  `tarif` DECIMAL(19,4) DEFAULT NULL,
  `urutan` INTEGER(11) DEFAULT 0,
  PRIMARY KEY (`idzona`)
) ENGINE=InnoDB CHARACTER SET 'utf8' COLLATE 'utf8_general_ci';

CREATE TABLE `tujuan` (
  `idtujuan` INTEGER(11) NOT NULL AUTO_INCREMENT,
  `idzona` INTEGER(11) DEFAULT NULL,
  `namatujuan` VARCHAR(50) DEFAULT NULL,
  `tgledit` TIMESTAMP NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (`idtujuan`),
  KEY `idzona` (`idzona`),
  CONSTRAINT `tujuan_zona` FOREIGN KEY (`idzona`) REFERENCES `zona` (`idzona`) ON UPDATE CASCADE
) ENGINE=InnoDB CHARACTER SET 'utf8' COLLATE 'utf8_general_ci';

CREATE TABLE `user_level` (
  `idlevel` INTEGER(11) NOT NULL AUTO_INCREMENT,
  `namalevel` VARCHAR(30) DEFAULT NULL,
  PRIMARY KEY (`idlevel`)
) ENGINE=InnoDB CHARACTER SET 'utf8' COLLATE 'utf8_general_ci';

CREATE TABLE `user` (
  `iduser` INTEGER(11) NOT NULL AUTO_INCREMENT,
  `uname` VARCHAR(20) DEFAULT NULL,
  `nama` VARCHAR(40) DEFAULT NULL,
  `idkaryawan` INTEGER(11) DEFAULT NULL,
  `pwd` VARCHAR(50) DEFAULT NULL,
  `idlevel` INTEGER(11) NOT NULL,
  `aktif` TINYINT(4) DEFAULT 1,
  `tgledit` TIMESTAMP NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (`iduser`),
  UNIQUE KEY `uname` (`uname`),
  KEY `idlevel` (`idlevel`),
  CONSTRAINT `user_level` FOREIGN KEY (`idlevel`) REFERENCES `user_level` (`idlevel`)
) ENGINE=InnoDB CHARACTER SET 'utf8' COLLATE 'utf8_general_ci';

CREATE TABLE `sewa` (
  `nosewa` VARCHAR(20) NOT NULL,
  `tglsewa` DATETIME NOT NULL,
  `idpelanggan` INTEGER(11) NOT NULL,
  `idtaksi` INTEGER(11) NOT NULL,
  `idsopir` INTEGER(11) NOT NULL,
  `idterminal` INTEGER(11) NOT NULL,
  `idtujuan` INTEGER(11) NOT NULL,
  `tarif` DECIMAL(19,4) NOT NULL,
  `idshift` INTEGER(11) NOT NULL,
  `idkaryawan` INTEGER(11) DEFAULT NULL,
  `idsales` INTEGER(11) DEFAULT NULL,
  `iduser` INTEGER(11) NOT NULL,
  `literbbm` INTEGER(11) DEFAULT NULL,
  `hargaperliter` DECIMAL(19,4) DEFAULT NULL,
  `addon` DECIMAL(19,4) DEFAULT 0.0000,
  `bayar` DECIMAL(19,4) DEFAULT 0.0000,
  `tgledit` TIMESTAMP NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  `jenistarif` ENUM('Zona','Tawar') NOT NULL DEFAULT 'Zona',
  `idgantishift` INTEGER(11) DEFAULT NULL,
  PRIMARY KEY (`nosewa`),
  KEY `idpelanggan` (`idpelanggan`),
  KEY `idtaksi` (`idtaksi`),
  KEY `idsopir` (`idsopir`),
  KEY `idterminal` (`idterminal`),
  KEY `idtujuan` (`idtujuan`),
  KEY `idshift` (`idshift`),
  KEY `idkaryawan` (`idkaryawan`),
  KEY `idsales` (`idsales`),
  KEY `iduser` (`iduser`),
  CONSTRAINT `sewa_idkaryawan` FOREIGN KEY (`idkaryawan`) REFERENCES `karyawan` (`idkaryawan`),
  CONSTRAINT `sewa_idpelanggan` FOREIGN KEY (`idpelanggan`) REFERENCES `pelanggan` (`idpelanggan`),
  CONSTRAINT `sewa_idsales` FOREIGN KEY (`idsales`) REFERENCES `karyawan` (`idkaryawan`),
  CONSTRAINT `sewa_idshift` FOREIGN KEY (`idshift`) REFERENCES `shift` (`idshift`),
  CONSTRAINT `sewa_idsopir` FOREIGN KEY (`idsopir`) REFERENCES `sopir` (`idsopir`),
  CONSTRAINT `sewa_idtaksi` FOREIGN KEY (`idtaksi`) REFERENCES `taksi` (`idtaksi`),
  CONSTRAINT `sewa_idterminal` FOREIGN KEY (`idterminal`) REFERENCES `terminal` (`idterminal`),
  CONSTRAINT `sewa_idtujuan` FOREIGN KEY (`idtujuan`) REFERENCES `tujuan` (`idtujuan`),
  CONSTRAINT `sewa_iduser` FOREIGN KEY (`iduser`) REFERENCES `user` (`iduser`)
) ENGINE=InnoDB CHARACTER SET 'utf8' COLLATE 'utf8_general_ci';

CREATE TABLE `tarif` (
  `idzona` INTEGER(11) NOT NULL,
  `idjenistaksi` INTEGER(11) NOT NULL,
  `idtujuan` INTEGER(11) NOT NULL,
  `literbbm` INTEGER(11) DEFAULT 0,
  `tarif` DECIMAL(19,4) DEFAULT 0.0000,
  PRIMARY KEY (`idzona`, `idjenistaksi`, `idtujuan`),
  KEY `idtujuan` (`idzona`),
  KEY `idjenistaksi` (`idjenistaksi`),
  CONSTRAINT `tarif_jenistaksi` FOREIGN KEY (`idjenistaksi`) REFERENCES `jenistaksi` (`idjenistaksi`) ON UPDATE CASCADE,
  CONSTRAINT `tarif_zona` FOREIGN KEY (`idzona`) REFERENCES `zona` (`idzona`) ON UPDATE CASCADE
) ENGINE=InnoDB CHARACTER SET 'utf8' COLLATE 'utf8_general_ci';

CREATE TABLE `tempnomor` (
  `idnomor` INTEGER(11) NOT NULL AUTO_INCREMENT,
  `tabel` VARCHAR(20) DEFAULT NULL,
  `noakhir` INTEGER(11) DEFAULT NULL,
  `prefix` VARCHAR(5) DEFAULT NULL,
  PRIMARY KEY (`idnomor`),
  UNIQUE KEY `prefix` (`prefix`)
) ENGINE=InnoDB CHARACTER SET 'utf8' COLLATE 'utf8_general_ci';

CREATE TABLE `user_hakakses` (
  `idlevel` INTEGER(11) NOT NULL DEFAULT 0,
  `idmenu` INTEGER(11) NOT NULL,
  `status` TINYINT(1) DEFAULT 0,
  `tambah` TINYINT(1) DEFAULT 0,
  `ubah` TINYINT(1) DEFAULT 0,
  `hapus` TINYINT(1) DEFAULT 0,
  `cetak` TINYINT(1) DEFAULT 0,
  PRIMARY KEY (`idlevel`, `idmenu`),
  KEY `idmenu` (`idmenu`),
  KEY `iduser` (`idlevel`),
  CONSTRAINT `user_hakakses_level` FOREIGN KEY (`idlevel`) REFERENCES `user_level` (`idlevel`) ON DELETE CASCADE ON UPDATE CASCADE
) ENGINE=InnoDB CHARACTER SET 'utf8' COLLATE 'utf8_general_ci';

CREATE TABLE `jejak` (
  `urut` BIGINT(20) UNSIGNED NOT NULL DEFAULT 0,
  `waktu` DATETIME(6) NOT NULL DEFAULT CURRENT_TIMESTAMP(6),
  `program` VARCHAR(40) DEFAULT NULL,
  `iduser` INTEGER(11) DEFAULT NULL,
  `uname` VARCHAR(20) DEFAULT NULL,
  `komputer` VARCHAR(60) DEFAULT NULL,
  `idterminal` INTEGER(11) DEFAULT NULL,
  `akun` VARCHAR(150) DEFAULT NULL,
  `tabel` VARCHAR(30) NOT NULL DEFAULT '',
  `jenis` VARCHAR(40) NOT NULL DEFAULT '',
  `kunci` VARCHAR(100) DEFAULT NULL,
  `keterangan` VARCHAR(255) DEFAULT NULL,
  `sebelum` MEDIUMTEXT,
  `sesudah` MEDIUMTEXT,
  `hashprev` CHAR(64) NOT NULL DEFAULT '',
  `hash` CHAR(64) NOT NULL DEFAULT '',
  PRIMARY KEY (`urut`),
  KEY `waktu` (`waktu`),
  KEY `tabelkunci` (`tabel`, `kunci`),
  KEY `iduser` (`iduser`)
) ENGINE=InnoDB CHARACTER SET 'utf8mb4' COLLATE 'utf8mb4_general_ci';

CREATE TABLE `jejak_kepala` (
  `id` TINYINT(4) NOT NULL,
  `urut` BIGINT(20) UNSIGNED NOT NULL DEFAULT 0,
  `hash` CHAR(64) NOT NULL DEFAULT '',
  PRIMARY KEY (`id`)
) ENGINE=InnoDB CHARACTER SET 'utf8' COLLATE 'utf8_general_ci';

INSERT INTO `jejak_kepala` (`id`, `urut`, `hash`) VALUES (1, 0, REPEAT('0', 64));

SET FOREIGN_KEY_CHECKS=1;
