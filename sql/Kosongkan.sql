/*kosongkan*/
DELETE FROM applog; ALTER TABLE applog AUTO_INCREMENT=0;
DELETE FROM bahanbakar; ALTER TABLE bahanbakar AUTO_INCREMENT=0;
DELETE FROM jabatan; ALTER TABLE jabatan AUTO_INCREMENT=0;
DELETE FROM jenissopir; ALTER TABLE jenissopir AUTO_INCREMENT=0;
DELETE FROM jenistaksi; ALTER TABLE jenistaksi AUTO_INCREMENT=0;
DELETE FROM karyawan; ALTER TABLE karyawan AUTO_INCREMENT=0;
DELETE FROM pelanggan; ALTER TABLE pelanggan AUTO_INCREMENT=0;
DELETE FROM pembagian; ALTER TABLE pembagian AUTO_INCREMENT=0;
DELETE FROM pemilik; ALTER TABLE pemilik AUTO_INCREMENT=0;
DELETE FROM setting; ALTER TABLE setting AUTO_INCREMENT=0;
DELETE FROM user_level; ALTER TABLE user_level AUTO_INCREMENT=0;
DELETE FROM user; ALTER TABLE user AUTO_INCREMENT=0;
DELETE FROM shift; ALTER TABLE shift AUTO_INCREMENT=0;
DELETE FROM sopir; ALTER TABLE sopir AUTO_INCREMENT=0;
DELETE FROM taksi; ALTER TABLE taksi AUTO_INCREMENT=0;
DELETE FROM terminal; ALTER TABLE terminal AUTO_INCREMENT=0;
DELETE FROM zona; ALTER TABLE zona AUTO_INCREMENT=0;
DELETE FROM tujuan; ALTER TABLE tujuan AUTO_INCREMENT=0;
DELETE FROM sewa; ALTER TABLE sewa AUTO_INCREMENT=0;
DELETE FROM tarif; ALTER TABLE tarif AUTO_INCREMENT=0;
DELETE FROM tempnomor; ALTER TABLE tempnomor AUTO_INCREMENT=0;
DELETE FROM user_hakakses; ALTER TABLE user_hakakses AUTO_INCREMENT=0;
/* begin */
INSERT INTO `applog` (`aid`, `aname`, `aver`, `adate`, `alog`, `aupdate`, `h`) VALUES
  (1, 'taksi', '1.0', current_timestamp, NULL, '2016-01-04 00:00:00', '3f1e2c7d9a0b4e6f8c5d2a1b7e9f0c34');
COMMIT;
INSERT INTO `user_level` (`idlevel`, `namalevel`) VALUES
  (1, 'Administrator');
COMMIT;
INSERT INTO `user_hakakses` (`idlevel`, `idmenu`, `status`, `tambah`, `ubah`, `hapus`, `cetak`) VALUES
  (1, 1, 1, 1, 1, 1, 1),
  (1, 2, 1, 1, 1, 1, 1),
  (1, 3, 1, 1, 1, 1, 1);
COMMIT;
INSERT INTO `user` (`iduser`, `uname`, `nama`, `idkaryawan`, `pwd`, `idlevel`, `aktif`, `tgledit`) VALUES
  (1, 'admin', 'Administrator', NULL, md5(''), 1, 1, current_timestamp);
COMMIT;
INSERT INTO `pelanggan` (`idpelanggan`, `nama`, `jenis`) VALUES
  (1, 'Pelanggan Umum', 1);
COMMIT;
