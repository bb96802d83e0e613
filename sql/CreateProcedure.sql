DELIMITER $$

DROP PROCEDURE IF EXISTS `sp_notaendshift`$$
DROP PROCEDURE IF EXISTS `sp_laptarif`$$
DROP PROCEDURE IF EXISTS `sp_lapsewaperunit`$$
DROP PROCEDURE IF EXISTS `sp_lapsewapertaksi`$$
DROP PROCEDURE IF EXISTS `sp_lapsewapersopir`$$
DROP PROCEDURE IF EXISTS `sp_lapsewaperkasir`$$
DROP PROCEDURE IF EXISTS `sp_lapsewa`$$
DROP PROCEDURE IF EXISTS `sp_lapincomeowner`$$
DROP PROCEDURE IF EXISTS `sp_lapgantishift`$$
DROP PROCEDURE IF EXISTS `sp_kode`$$
DROP FUNCTION IF EXISTS `terbilang`$$
DROP PROCEDURE IF EXISTS `sp_lapsewaperiode`$$

CREATE DEFINER = 'root'@'%' FUNCTION `terbilang`(nominal DECIMAL(19,4))
    RETURNS VARCHAR(250) CHARACTER SET utf8
    NOT DETERMINISTIC
    NO SQL
    SQL SECURITY DEFINER
    COMMENT ''
BEGIN
  DECLARE angka VARCHAR(40);
  DECLARE desimal CHAR(4);
  DECLARE hasil VARCHAR(500) DEFAULT '';
  DECLARE grup VARCHAR(100);
  DECLARE skala INTEGER DEFAULT 0;
  DECLARE tiga INTEGER;
  DECLARE dua INTEGER;
  DECLARE i INTEGER;

  SET nominal = ABS(nominal);
  SET angka = CAST(FLOOR(nominal) AS CHAR);
  SET desimal = RIGHT(CAST(nominal AS CHAR), 4);

  WHILE angka <> '' AND skala <= 4 DO
    SET tiga = CAST(RIGHT(angka, 3) AS UNSIGNED);
    SET angka = IF(CHAR_LENGTH(angka) > 3, LEFT(angka, CHAR_LENGTH(angka) - 3), '');
    SET grup = '';
    IF tiga BETWEEN 100 AND 199 THEN
      SET grup = 'Seratus';
    ELSEIF tiga >= 200 THEN
      SET grup = CONCAT(ELT(tiga DIV 100, 'Satu', 'Dua', 'Tiga', 'Empat', 'Lima', 'Enam',
                            'Tujuh', 'Delapan', 'Sembilan'), ' Ratus');
    END IF;
    SET dua = tiga MOD 100;
    IF dua BETWEEN 1 AND 11 THEN
      SET grup = TRIM(CONCAT(grup, ' ', ELT(dua, 'Satu', 'Dua', 'Tiga', 'Empat', 'Lima', 'Enam',
                                       'Tujuh', 'Delapan', 'Sembilan', 'Sepuluh', 'Sebelas')));
    ELSEIF dua BETWEEN 12 AND 19 THEN
      SET grup = TRIM(CONCAT(grup, ' ', ELT(dua - 10, 'Satu', 'Dua', 'Tiga', 'Empat', 'Lima',
                                       'Enam', 'Tujuh', 'Delapan', 'Sembilan'), ' Belas'));
    ELSEIF dua >= 20 THEN
      SET grup = TRIM(CONCAT(grup, ' ', ELT(dua DIV 10, 'Satu', 'Dua', 'Tiga', 'Empat', 'Lima',
                                       'Enam', 'Tujuh', 'Delapan', 'Sembilan'), ' Puluh',
                             IF(dua MOD 10 > 0,
                                CONCAT(' ', ELT(dua MOD 10, 'Satu', 'Dua', 'Tiga', 'Empat',
                                                'Lima', 'Enam', 'Tujuh', 'Delapan', 'Sembilan')),
                                '')));
    END IF;
    IF skala BETWEEN 1 AND 4 AND grup <> '' THEN
      IF grup = 'Satu' THEN
        SET grup = ELT(skala, 'Seribu', 'Sejuta', 'Satu Milyar', 'Satu Trilyun');
      ELSE
        SET grup = CONCAT(grup, ELT(skala, ' Ribu', ' Juta', ' Milyar', ' Trilyun'));
      END IF;
    END IF;
    SET hasil = TRIM(CONCAT(grup, ' ', hasil));
    SET skala = skala + 1;
  END WHILE;

  IF desimal <> '0000' THEN
    SET grup = '';
    SET i = 1;
    WHILE i <= 4 AND CAST(SUBSTRING(desimal, i) AS UNSIGNED) > 0 DO
      SET grup = CONCAT(grup, ' ', ELT(CAST(SUBSTRING(desimal, i, 1) AS UNSIGNED) + 1, 'Nol',
                                       'Satu', 'Dua', 'Tiga', 'Empat', 'Lima', 'Enam', 'Tujuh',
                                       'Delapan', 'Sembilan'));
      SET i = i + 1;
    END WHILE;
    SET hasil = TRIM(CONCAT(hasil, ' Koma', grup));
  END IF;

  RETURN LEFT(TRIM(hasil), 250);
END$$

/* The changed values of an audit journal row ({"tarif": 150000.0000, "nama": "A"}) as
   one line of text for lists and printouts: tarif: 150000; nama: A. */
DROP FUNCTION IF EXISTS `jejak_teks`$$
CREATE DEFINER = 'root'@'%' FUNCTION `jejak_teks`(isi MEDIUMTEXT CHARACTER SET utf8mb4)
    RETURNS MEDIUMTEXT CHARACTER SET utf8mb4
    NOT DETERMINISTIC
    NO SQL
    SQL SECURITY DEFINER
    COMMENT ''
BEGIN
  DECLARE daftar MEDIUMTEXT CHARACTER SET utf8mb4;
  DECLARE nama VARCHAR(100) CHARACTER SET utf8mb4;
  DECLARE nilai MEDIUMTEXT CHARACTER SET utf8mb4;
  DECLARE hasil MEDIUMTEXT CHARACTER SET utf8mb4 DEFAULT NULL;
  DECLARE i INTEGER DEFAULT 0;
  DECLARE n INTEGER DEFAULT 0;
  IF isi IS NULL OR JSON_VALID(isi) = 0 THEN
    RETURN isi;
  END IF;
  IF JSON_TYPE(isi) <> 'OBJECT' THEN
    RETURN isi;
  END IF;
  SET daftar = JSON_KEYS(isi);
  SET n = IFNULL(JSON_LENGTH(daftar), 0);
  WHILE i < n DO
    SET nama = JSON_UNQUOTE(JSON_EXTRACT(daftar, CONCAT('$[', i, ']')));
    SET nilai = JSON_EXTRACT(isi, CONCAT('$."', nama, '"'));
    SET nilai = CASE
      WHEN JSON_TYPE(nilai) = 'NULL' THEN '(kosong)'
      WHEN JSON_TYPE(nilai) = 'STRING' THEN JSON_UNQUOTE(nilai)
      WHEN JSON_TYPE(nilai) = 'DOUBLE' AND nilai LIKE '%.%' AND nilai NOT LIKE '%e%'
        THEN TRIM(TRAILING '.' FROM TRIM(TRAILING '0' FROM nilai))
      ELSE nilai END;
    SET hasil = CONCAT_WS('; ', hasil, CONCAT(nama, ': ', nilai));
    SET i = i + 1;
  END WHILE;
  RETURN hasil;
END$$

CREATE DEFINER = 'root'@'%' PROCEDURE `sp_kode`(IN tabel2 VARCHAR(20), OUT kode2 VARCHAR(20))
    NOT DETERMINISTIC
    CONTAINS SQL
    SQL SECURITY DEFINER
    COMMENT ''
BEGIN
  DECLARE id_nomor INTEGER DEFAULT NULL;
  DECLARE nomor INTEGER DEFAULT NULL;
  DECLARE awalan VARCHAR(5) DEFAULT NULL;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET id_nomor = NULL;

  SET kode2 = NULL;
  SELECT idnomor, noakhir + 1, prefix INTO id_nomor, nomor, awalan
    FROM tempnomor WHERE tabel = tabel2 ORDER BY idnomor LIMIT 1;
  IF id_nomor IS NOT NULL THEN
    SET kode2 = CONCAT(awalan, RIGHT(10000000 + nomor, 7));
    UPDATE tempnomor SET noakhir = nomor WHERE idnomor = id_nomor;
  END IF;
END$$

CREATE DEFINER = 'root'@'%' PROCEDURE `sp_lapgantishift`(IN _idterminal INTEGER, IN _tglawal VARCHAR(12), IN _tglakhir VARCHAR(12))
    NOT DETERMINISTIC
    CONTAINS SQL
    SQL SECURITY DEFINER
    COMMENT ''
BEGIN
  IF _idterminal IS NULL THEN
    SET _idterminal = 0;
  END IF;
  SELECT CONCAT(
    'SELECT g.*, sw.*, u.nama namauser, g.iduser, k.nama namakaryawan, k.idkaryawan,\n',
    't.nama namaterminal, s.nama namashift, us.nama namanextuser,\n',
    'SUM(sw.bayar) bayar2,\n',
    'g.saldoawal + IFNULL(SUM(sw.tarif) + SUM(sw.addon), 0) saldoakhir2,\n',
    'SUM(sw.literbbm*sw.hargaperliter) TotalBBM,\n',
    'SUM(sw.tarif) + SUM(sw.addon) Total\n',
    IFNULL(GROUP_CONCAT(CONCAT(',SUM(((sw.tarif-(sw.literbbm*sw.hargaperliter))/100*', pp.persentase,
                               '\n)) "', REPLACE(REPLACE(pp.nama, '\\', '\\\\'), '"', '\\"'), '"\n')
                        ORDER BY pp.idpembagian SEPARATOR ''), ''),
    'FROM gantishift g FORCE INDEX (PRIMARY)\n',
    'LEFT JOIN sewa sw ON sw.idgantishift = g.idgantishift\n',
    'LEFT JOIN user u ON g.iduser = u.iduser\n',
    'LEFT JOIN karyawan k ON u.idkaryawan = k.idkaryawan\n',
    'LEFT JOIN terminal t ON g.idterminal = t.idterminal\n',
    'LEFT JOIN shift s ON g.idshift = s.idshift\n',
    'LEFT JOIN user us ON g.nextshift_iduser = us.iduser\n',
    'WHERE ((', _idterminal, '=0) or (g.idterminal= ', _idterminal, '))\n',
    'and g.tglawal >= ', _tglawal, ' and g.tglawal < ', _tglakhir, ' + INTERVAL 1 DAY\n',
    'GROUP BY g.idgantishift\n',
    'ORDER BY g.idshift')
  INTO @sewa_sql FROM pembagian pp;
  PREPARE sewa_pembagian FROM @sewa_sql;
  EXECUTE sewa_pembagian;
  DEALLOCATE PREPARE sewa_pembagian;
END$$

CREATE DEFINER = 'root'@'%' PROCEDURE `sp_lapincomeowner`(IN _idpemilik INTEGER, IN _tglsewaawal VARCHAR(12), IN _tglsewaakhir VARCHAR(12))
    NOT DETERMINISTIC
    CONTAINS SQL
    SQL SECURITY DEFINER
    COMMENT ''
BEGIN
  IF _idpemilik IS NULL THEN
    SET _idpemilik = 0;
  END IF;
  SELECT CONCAT(
    'SELECT p.*, sw.*, g.*, pm.nama namapemilik,\n',
    'pl.nama namapelanggan, tx.idtaksi, tx.idpemilik, tx.notaksi, tx.nopolisi,\n',
    'sp.idsopir, sp.nama namasopir, t.idterminal, t.nama namaterminal, tj.idtujuan, tj.namatujuan,\n',
    'k.idkaryawan, k.nama namakaryawan, k2.idkaryawan, k2.nama namasales, z.idzona, z.nama namazona,\n',
    'jt.idjenistaksi, jt.nama jenistaksi,\n',
    'sh.idshift, sh.nama namashift, us.nama namauser,\n',
    '(sw.literbbm*sw.hargaperliter) TotalBBM, (sw.tarif+sw.addon) Total\n',
    IFNULL(GROUP_CONCAT(CONCAT(',(((sw.tarif-(sw.literbbm*sw.hargaperliter))/100*', pp.persentase,
                               '\n)) "', REPLACE(REPLACE(pp.nama, '\\', '\\\\'), '"', '\\"'), '"\n')
                        ORDER BY pp.idpembagian SEPARATOR ''), ''),
    'FROM (SELECT nosewa FROM sewa\n',
    'WHERE ', IF(_idpemilik = 0, '', CONCAT('idtaksi IN (SELECT idtaksi FROM taksi WHERE idpemilik= ', _idpemilik, ') and ')),
    'tglsewa >= ', _tglsewaawal, ' and tglsewa < ', _tglsewaakhir, ' + INTERVAL 1 DAY) r\n',
    'JOIN sewa sw ON sw.nosewa = r.nosewa\n',
    'LEFT JOIN pembagian p ON p.idpembagian = (SELECT MIN(idpembagian) FROM pembagian)\n',
    'LEFT JOIN pelanggan pl ON pl.idpelanggan=sw.idpelanggan\n',
    'LEFT JOIN lap_taksi tx ON tx.idtaksi=sw.idtaksi\n',
    'LEFT JOIN lap_pemilik pm ON pm.idpemilik=tx.idpemilik\n',
    'LEFT JOIN lap_sopir sp ON sp.idsopir=sw.idsopir\n',
    'LEFT JOIN lap_terminal t ON t.idterminal=sw.idterminal\n',
    'LEFT JOIN lap_tujuan tj ON tj.idtujuan=sw.idtujuan\n',
    'LEFT JOIN lap_karyawan k ON k.idkaryawan = sw.idkaryawan\n',
    'LEFT JOIN lap_zona z ON tj.idzona = z.idzona\n',
    'LEFT JOIN lap_jenistaksi jt ON jt.idjenistaksi = tx.idjenistaksi\n',
    'LEFT JOIN shift sh ON sh.idshift = sw.idshift\n',
    'LEFT JOIN lap_karyawan k2 ON k2.idkaryawan=sw.idsales\n',
    'LEFT JOIN lap_user us ON us.iduser=sw.iduser\n',
    'LEFT JOIN gantishift g ON g.idgantishift=sw.idgantishift\n',
    'WHERE ((', _idpemilik, '=0) or (tx.idpemilik= ', _idpemilik, '))\n',
    'ORDER BY r.nosewa')
  INTO @sewa_sql FROM pembagian pp;
  CALL sp_lapmaster(TRUE);
  PREPARE sewa_pembagian FROM @sewa_sql;
  EXECUTE sewa_pembagian;
  DEALLOCATE PREPARE sewa_pembagian;
  CALL sp_lapmaster(FALSE);
END$$

CREATE DEFINER = 'root'@'%' PROCEDURE `sp_lapsewa`(IN _idterminal INTEGER, IN _tglsewa VARCHAR(12))
    NOT DETERMINISTIC
    CONTAINS SQL
    SQL SECURITY DEFINER
    COMMENT ''
BEGIN
  IF _idterminal IS NULL THEN
    SET _idterminal = 0;
  END IF;
  SELECT CONCAT(
    'SELECT p.*, sw.*,\n',
    'pl.nama namapelanggan, tx.idtaksi, tx.notaksi, tx.nopolisi,\n',
    'sp.idsopir, sp.nama namasopir, t.idterminal, t.nama namaterminal, tj.idtujuan, tj.namatujuan,\n',
    'k.idkaryawan, k.nama namakaryawan, k2.idkaryawan, k2.nama namasales, z.idzona, z.nama namazona,\n',
    'sh.idshift, sh.nama namashift, us.nama namauser\n',
    IFNULL(GROUP_CONCAT(CONCAT(',((sw.tarif-(sw.literbbm*sw.hargaperliter))/100*', pp.persentase,
                               '\n) "', REPLACE(REPLACE(pp.nama, '\\', '\\\\'), '"', '\\"'), '"\n')
                        ORDER BY pp.idpembagian SEPARATOR ''), ''),
    'FROM (SELECT nosewa FROM sewa\n',
    'WHERE ', IF(_idterminal = 0, '', CONCAT('idterminal= ', _idterminal, ' and ')),
    'tglsewa >= ', _tglsewa, ' and tglsewa < ', _tglsewa, ' + INTERVAL 1 DAY) r\n',
    'JOIN sewa sw ON sw.nosewa = r.nosewa\n',
    'LEFT JOIN pembagian p ON p.idpembagian = (SELECT MIN(idpembagian) FROM pembagian)\n',
    'LEFT JOIN pelanggan pl ON pl.idpelanggan=sw.idpelanggan\n',
    'LEFT JOIN lap_taksi tx ON tx.idtaksi=sw.idtaksi\n',
    'LEFT JOIN lap_sopir sp ON sp.idsopir=sw.idsopir\n',
    'LEFT JOIN lap_terminal t ON t.idterminal=sw.idterminal\n',
    'LEFT JOIN lap_tujuan tj ON tj.idtujuan=sw.idtujuan\n',
    'LEFT JOIN lap_karyawan k ON k.idkaryawan = sw.idkaryawan\n',
    'LEFT JOIN lap_zona z ON tj.idzona = z.idzona\n',
    'LEFT JOIN shift sh ON sh.idshift = sw.idshift\n',
    'LEFT JOIN lap_karyawan k2 ON k2.idkaryawan=sw.idsales\n',
    'LEFT JOIN lap_user us ON us.iduser=sw.iduser\n',
    'where ((', _idterminal, '=0) or (sw.idterminal= ', _idterminal, '))\n',
    'ORDER BY sw.idshift')
  INTO @sewa_sql FROM pembagian pp;
  CALL sp_lapmaster(TRUE);
  PREPARE sewa_pembagian FROM @sewa_sql;
  EXECUTE sewa_pembagian;
  DEALLOCATE PREPARE sewa_pembagian;
  CALL sp_lapmaster(FALSE);
END$$

CREATE DEFINER = 'root'@'%' PROCEDURE `sp_lapsewaperkasir`(IN _idkaryawan INTEGER, IN _tglsewaawal VARCHAR(12), IN _tglsewaakhir VARCHAR(12))
    NOT DETERMINISTIC
    CONTAINS SQL
    SQL SECURITY DEFINER
    COMMENT ''
BEGIN
  IF _idkaryawan IS NULL THEN
    SET _idkaryawan = 0;
  END IF;
  SELECT CONCAT(
    'SELECT p.*, sw.*,\n',
    'pl.nama namapelanggan, tx.idtaksi, tx.notaksi, tx.nopolisi,\n',
    'sp.idsopir, sp.nama namasopir, t.idterminal, t.nama namaterminal, tj.idtujuan, tj.namatujuan,\n',
    'k.idkaryawan, k.nama namakaryawan, k2.idkaryawan, k2.nama namasales, z.idzona, z.nama namazona,\n',
    'sh.idshift, sh.nama namashift, us.nama namauser\n',
    IFNULL(GROUP_CONCAT(CONCAT(',((sw.tarif-(sw.literbbm*sw.hargaperliter))/100*', pp.persentase,
                               '\n) "', REPLACE(REPLACE(pp.nama, '\\', '\\\\'), '"', '\\"'), '"\n')
                        ORDER BY pp.idpembagian SEPARATOR ''), ''),
    'FROM (SELECT nosewa, (SELECT u.nama FROM lap_user u WHERE u.iduser = sewa.iduser) urut FROM sewa\n',
    'WHERE ', IF(_idkaryawan = 0, '', CONCAT('idkaryawan= ', _idkaryawan, ' and ')),
    'tglsewa >= ', _tglsewaawal, ' and tglsewa < ', _tglsewaakhir, ' + INTERVAL 1 DAY) r\n',
    'JOIN sewa sw ON sw.nosewa = r.nosewa\n',
    'LEFT JOIN pembagian p ON p.idpembagian = (SELECT MIN(idpembagian) FROM pembagian)\n',
    'LEFT JOIN pelanggan pl ON pl.idpelanggan=sw.idpelanggan\n',
    'LEFT JOIN lap_taksi tx ON tx.idtaksi=sw.idtaksi\n',
    'LEFT JOIN lap_sopir sp ON sp.idsopir=sw.idsopir\n',
    'LEFT JOIN lap_terminal t ON t.idterminal=sw.idterminal\n',
    'LEFT JOIN lap_tujuan tj ON tj.idtujuan=sw.idtujuan\n',
    'LEFT JOIN lap_karyawan k ON k.idkaryawan = sw.idkaryawan\n',
    'LEFT JOIN lap_zona z ON tj.idzona = z.idzona\n',
    'LEFT JOIN shift sh ON sh.idshift = sw.idshift\n',
    'LEFT JOIN lap_karyawan k2 ON k2.idkaryawan=sw.idsales\n',
    'LEFT JOIN lap_user us ON us.iduser=sw.iduser\n',
    'where ((', _idkaryawan, '=0) or (sw.idkaryawan= ', _idkaryawan, '))\n',
    'ORDER BY r.urut, r.nosewa')
  INTO @sewa_sql FROM pembagian pp;
  CALL sp_lapmaster(TRUE);
  PREPARE sewa_pembagian FROM @sewa_sql;
  EXECUTE sewa_pembagian;
  DEALLOCATE PREPARE sewa_pembagian;
  CALL sp_lapmaster(FALSE);
END$$

CREATE DEFINER = 'root'@'%' PROCEDURE `sp_lapsewapersopir`(IN _idsopir INTEGER, IN _tglsewaawal VARCHAR(12), IN _tglsewaakhir VARCHAR(12))
    NOT DETERMINISTIC
    CONTAINS SQL
    SQL SECURITY DEFINER
    COMMENT ''
BEGIN
  IF _idsopir IS NULL THEN
    SET _idsopir = 0;
  END IF;
  SELECT CONCAT(
    'SELECT p.*, sw.*,\n',
    'pl.nama namapelanggan, tx.idtaksi, tx.notaksi, tx.nopolisi,\n',
    'sp.idsopir, sp.nosopir, sp.nama namasopir, t.idterminal, t.nama namaterminal, tj.idtujuan, tj.namatujuan,\n',
    'k.idkaryawan, k.nama namakaryawan, k2.idkaryawan, k2.nama namasales, z.idzona, z.nama namazona,\n',
    'sh.idshift, sh.nama namashift, us.nama namauser\n',
    IFNULL(GROUP_CONCAT(CONCAT(',((sw.tarif-(sw.literbbm*sw.hargaperliter))/100*', pp.persentase,
                               '\n) "', REPLACE(REPLACE(pp.nama, '\\', '\\\\'), '"', '\\"'), '"\n')
                        ORDER BY pp.idpembagian SEPARATOR ''), ''),
    'FROM (SELECT nosewa, (SELECT s.nama FROM lap_sopir s WHERE s.idsopir = sewa.idsopir) urut FROM sewa\n',
    'WHERE ', IF(_idsopir = 0, '', CONCAT('idsopir= ', _idsopir, ' and ')),
    'tglsewa >= ', _tglsewaawal, ' and tglsewa < ', _tglsewaakhir, ' + INTERVAL 1 DAY) r\n',
    'JOIN sewa sw ON sw.nosewa = r.nosewa\n',
    'LEFT JOIN pembagian p ON p.idpembagian = (SELECT MIN(idpembagian) FROM pembagian)\n',
    'LEFT JOIN pelanggan pl ON pl.idpelanggan=sw.idpelanggan\n',
    'LEFT JOIN lap_taksi tx ON tx.idtaksi=sw.idtaksi\n',
    'LEFT JOIN lap_sopir sp ON sp.idsopir=sw.idsopir\n',
    'LEFT JOIN lap_terminal t ON t.idterminal=sw.idterminal\n',
    'LEFT JOIN lap_tujuan tj ON tj.idtujuan=sw.idtujuan\n',
    'LEFT JOIN lap_karyawan k ON k.idkaryawan = sw.idkaryawan\n',
    'LEFT JOIN lap_zona z ON tj.idzona = z.idzona\n',
    'LEFT JOIN shift sh ON sh.idshift = sw.idshift\n',
    'LEFT JOIN lap_karyawan k2 ON k2.idkaryawan=sw.idsales\n',
    'LEFT JOIN lap_user us ON us.iduser=sw.iduser\n',
    'where ((', _idsopir, '=0) or (sw.idsopir= ', _idsopir, '))\n',
    'ORDER BY r.urut, r.nosewa')
  INTO @sewa_sql FROM pembagian pp;
  CALL sp_lapmaster(TRUE);
  PREPARE sewa_pembagian FROM @sewa_sql;
  EXECUTE sewa_pembagian;
  DEALLOCATE PREPARE sewa_pembagian;
  CALL sp_lapmaster(FALSE);
END$$

CREATE DEFINER = 'root'@'%' PROCEDURE `sp_lapsewapertaksi`(IN _idtaksi INTEGER, IN _tglsewaawal VARCHAR(12), IN _tglsewaakhir VARCHAR(12))
    NOT DETERMINISTIC
    CONTAINS SQL
    SQL SECURITY DEFINER
    COMMENT ''
BEGIN
  IF _idtaksi IS NULL THEN
    SET _idtaksi = 0;
  END IF;
  SELECT CONCAT(
    'SELECT p.*, sw.*,\n',
    'pl.nama namapelanggan, tx.idtaksi, tx.notaksi, tx.nopolisi,\n',
    'sp.idsopir, sp.nama namasopir, t.idterminal, t.nama namaterminal, tj.idtujuan, tj.namatujuan,\n',
    'k.idkaryawan, k.nama namakaryawan, k2.idkaryawan, k2.nama namasales, z.idzona, z.nama namazona,\n',
    'sh.idshift, sh.nama namashift, us.nama namauser\n',
    IFNULL(GROUP_CONCAT(CONCAT(',((sw.tarif-(sw.literbbm*sw.hargaperliter))/100*', pp.persentase,
                               '\n) "', REPLACE(REPLACE(pp.nama, '\\', '\\\\'), '"', '\\"'), '"\n')
                        ORDER BY pp.idpembagian SEPARATOR ''), ''),
    'FROM (SELECT nosewa, (SELECT x.notaksi FROM lap_taksi x WHERE x.idtaksi = sewa.idtaksi) urut FROM sewa\n',
    'WHERE ', IF(_idtaksi = 0, '', CONCAT('idtaksi= ', _idtaksi, ' and ')),
    'tglsewa >= ', _tglsewaawal, ' and tglsewa < ', _tglsewaakhir, ' + INTERVAL 1 DAY) r\n',
    'JOIN sewa sw ON sw.nosewa = r.nosewa\n',
    'LEFT JOIN pembagian p ON p.idpembagian = (SELECT MIN(idpembagian) FROM pembagian)\n',
    'LEFT JOIN pelanggan pl ON pl.idpelanggan=sw.idpelanggan\n',
    'LEFT JOIN lap_taksi tx ON tx.idtaksi=sw.idtaksi\n',
    'LEFT JOIN lap_sopir sp ON sp.idsopir=sw.idsopir\n',
    'LEFT JOIN lap_terminal t ON t.idterminal=sw.idterminal\n',
    'LEFT JOIN lap_tujuan tj ON tj.idtujuan=sw.idtujuan\n',
    'LEFT JOIN lap_karyawan k ON k.idkaryawan = sw.idkaryawan\n',
    'LEFT JOIN lap_zona z ON tj.idzona = z.idzona\n',
    'LEFT JOIN shift sh ON sh.idshift = sw.idshift\n',
    'LEFT JOIN lap_karyawan k2 ON k2.idkaryawan=sw.idsales\n',
    'LEFT JOIN lap_user us ON us.iduser=sw.iduser\n',
    'where ((', _idtaksi, '=0) or (sw.idtaksi= ', _idtaksi, '))\n',
    'ORDER BY r.urut, r.nosewa')
  INTO @sewa_sql FROM pembagian pp;
  CALL sp_lapmaster(TRUE);
  PREPARE sewa_pembagian FROM @sewa_sql;
  EXECUTE sewa_pembagian;
  DEALLOCATE PREPARE sewa_pembagian;
  CALL sp_lapmaster(FALSE);
END$$

CREATE DEFINER = 'root'@'%' PROCEDURE `sp_lapsewaperunit`(IN _idtaksi INTEGER, IN _tglsewaawal VARCHAR(12), IN _tglsewaakhir VARCHAR(12))
    NOT DETERMINISTIC
    CONTAINS SQL
    SQL SECURITY DEFINER
    COMMENT ''
BEGIN
  IF _idtaksi IS NULL THEN
    SET _idtaksi = 0;
  END IF;
  SELECT CONCAT(
    'SELECT p.*, sw.*,\n',
    'pl.nama namapelanggan, tx.idtaksi, tx.notaksi, tx.nopolisi,\n',
    'sp.idsopir, sp.nama namasopir, t.idterminal, t.nama namaterminal, tj.idtujuan, tj.namatujuan,\n',
    'k.idkaryawan, k.nama namakaryawan, k2.idkaryawan, k2.nama namasales, z.idzona, z.nama namazona,\n',
    'sh.idshift, sh.nama namashift, us.nama namauser,\n',
    'jt.nama namajenistaksi, pm.nama namapemilik\n',
    IFNULL(GROUP_CONCAT(CONCAT(',((sw.tarif-(sw.literbbm*sw.hargaperliter))/100*', pp.persentase,
                               '\n) "', REPLACE(REPLACE(pp.nama, '\\', '\\\\'), '"', '\\"'), '"\n')
                        ORDER BY pp.idpembagian SEPARATOR ''), ''),
    'FROM (SELECT nosewa, (SELECT x.notaksi FROM lap_taksi x WHERE x.idtaksi = sewa.idtaksi) urut FROM sewa\n',
    'WHERE ', IF(_idtaksi = 0, '', CONCAT('idtaksi= ', _idtaksi, ' and ')),
    'tglsewa >= ', _tglsewaawal, ' and tglsewa < ', _tglsewaakhir, ' + INTERVAL 1 DAY) r\n',
    'JOIN sewa sw ON sw.nosewa = r.nosewa\n',
    'LEFT JOIN pembagian p ON p.idpembagian = (SELECT MIN(idpembagian) FROM pembagian)\n',
    'LEFT JOIN pelanggan pl ON pl.idpelanggan=sw.idpelanggan\n',
    'LEFT JOIN lap_taksi tx ON tx.idtaksi=sw.idtaksi\n',
    'LEFT JOIN lap_jenistaksi jt ON jt.idjenistaksi=tx.idjenistaksi\n',
    'LEFT JOIN lap_pemilik pm ON pm.idpemilik=tx.idpemilik\n',
    'LEFT JOIN lap_sopir sp ON sp.idsopir=sw.idsopir\n',
    'LEFT JOIN lap_terminal t ON t.idterminal=sw.idterminal\n',
    'LEFT JOIN lap_tujuan tj ON tj.idtujuan=sw.idtujuan\n',
    'LEFT JOIN lap_karyawan k ON k.idkaryawan = sw.idkaryawan\n',
    'LEFT JOIN lap_zona z ON tj.idzona = z.idzona\n',
    'LEFT JOIN shift sh ON sh.idshift = sw.idshift\n',
    'LEFT JOIN lap_karyawan k2 ON k2.idkaryawan=sw.idsales\n',
    'LEFT JOIN lap_user us ON us.iduser=sw.iduser\n',
    'where ((', _idtaksi, '=0) or (sw.idtaksi= ', _idtaksi, '))\n',
    'ORDER BY r.urut, r.nosewa')
  INTO @sewa_sql FROM pembagian pp;
  CALL sp_lapmaster(TRUE);
  PREPARE sewa_pembagian FROM @sewa_sql;
  EXECUTE sewa_pembagian;
  DEALLOCATE PREPARE sewa_pembagian;
  CALL sp_lapmaster(FALSE);
END$$

CREATE DEFINER = 'root'@'%' PROCEDURE `sp_laptarif`()
    NOT DETERMINISTIC
    CONTAINS SQL
    SQL SECURITY DEFINER
    COMMENT ''
BEGIN
  SELECT CONCAT(
    'SELECT tj.*, t.*,z.nama zona \n',
    IFNULL(CONCAT(',', GROUP_CONCAT(CONCAT(
      'SUM(IF(t.idjenistaksi=', jt.idjenistaksi, ',t.tarif,0)) "tarif',
      REPLACE(REPLACE(jt.nama, '\\', '\\\\'), '"', '\\"'), '" \n',
      ',SUM(IF(t.idjenistaksi=', jt.idjenistaksi, ',t.literbbm,0)) "literbbm',
      REPLACE(REPLACE(jt.nama, '\\', '\\\\'), '"', '\\"'), '" \n')
      ORDER BY jt.idjenistaksi)), ''),
    'FROM `tujuan` tj\n',
    'LEFT JOIN `tarif` t ON t.`idzona` = tj.`idzona`\n',
    'LEFT JOIN `zona` z ON z.idzona = tj.idzona\n',
    'GROUP BY tj.idtujuan\n',
    'ORDER BY z.urutan, z.nama')
  INTO @tarif_sql FROM jenistaksi jt;
  PREPARE zzz FROM @tarif_sql;
  EXECUTE zzz;
  DEALLOCATE PREPARE zzz;
END$$

CREATE DEFINER = 'root'@'%' PROCEDURE `sp_notaendshift`(IN _idgantishift INTEGER(11))
    NOT DETERMINISTIC
    CONTAINS SQL
    SQL SECURITY DEFINER
    COMMENT ''
BEGIN
  SELECT CONCAT(
    'SELECT g.*, sw.*, u.nama namauser, g.iduser, k.nama namakaryawan, k.idkaryawan,\n',
    't.nama namaterminal, s.nama namashift, us.nama namanextuser,\n',
    'SUM(sw.bayar) bayar2,\n',
    'g.saldoawal + IFNULL(SUM(sw.tarif) + SUM(sw.addon), 0) saldoakhir2,\n',
    'IFNULL(SUM(sw.transfer), 0) transfer2,\n',
    'g.saldoawal + IFNULL(SUM(IF(sw.bayar > 0, sw.tarif + IFNULL(sw.addon, 0) - IFNULL(sw.transfer, 0), 0)), 0) kasseharusnya2,\n',
    'SUM(sw.literbbm*sw.hargaperliter) TotalBBM,\n',
    'SUM(sw.tarif) + SUM(sw.addon) Total\n',
    IFNULL(GROUP_CONCAT(CONCAT(',SUM(((sw.tarif-(sw.literbbm*sw.hargaperliter))/100*', pp.persentase,
                               '\n)) "', REPLACE(REPLACE(pp.nama, '\\', '\\\\'), '"', '\\"'), '"\n')
                        ORDER BY pp.idpembagian SEPARATOR ''), ''),
    'FROM gantishift g\n',
    'LEFT JOIN sewa sw ON sw.idgantishift = g.idgantishift\n',
    'LEFT JOIN user u ON g.iduser = u.iduser\n',
    'LEFT JOIN karyawan k ON u.idkaryawan = k.idkaryawan\n',
    'LEFT JOIN terminal t ON g.idterminal = t.idterminal\n',
    'LEFT JOIN shift s ON g.idshift = s.idshift\n',
    'LEFT JOIN user us ON g.nextshift_iduser = us.iduser\n',
    'WHERE g.idgantishift = ', IFNULL(_idgantishift, 'NULL'), '\n',
    'GROUP BY sw.idgantishift\n',
    'ORDER BY sw.idgantishift')
  INTO @sewa_sql FROM pembagian pp;
  PREPARE sewa_pembagian FROM @sewa_sql;
  EXECUTE sewa_pembagian;
  DEALLOCATE PREPARE sewa_pembagian;
END$$

CREATE DEFINER = 'root'@'%' PROCEDURE `sp_lapsewaperiode`(IN _idterminal INTEGER, IN _tglawal VARCHAR(12), IN _tglakhir VARCHAR(12))
    NOT DETERMINISTIC
    CONTAINS SQL
    SQL SECURITY DEFINER
    COMMENT ''
BEGIN
  IF _idterminal IS NULL THEN
    SET _idterminal = 0;
  END IF;
  SELECT CONCAT(
    'SELECT p.*, sw.*,\n',
    'pl.nama namapelanggan, tx.idtaksi, tx.notaksi, tx.nopolisi,\n',
    'sp.idsopir, sp.nama namasopir, t.idterminal, t.nama namaterminal, tj.idtujuan, tj.namatujuan,\n',
    'k.idkaryawan, k.nama namakaryawan, k2.idkaryawan, k2.nama namasales, z.idzona, z.nama namazona,\n',
    'sh.idshift, sh.nama namashift, us.nama namauser\n',
    IFNULL(GROUP_CONCAT(CONCAT(',((sw.tarif-(sw.literbbm*sw.hargaperliter))/100*', pp.persentase,
                               '\n) "', REPLACE(REPLACE(pp.nama, '\\', '\\\\'), '"', '\\"'), '"\n')
                        ORDER BY pp.idpembagian SEPARATOR ''), ''),
    'FROM (SELECT nosewa, idshift, tglsewa FROM sewa\n',
    'WHERE ', IF(_idterminal = 0, '', CONCAT('idterminal= ', _idterminal, ' and ')),
    'tglsewa >= ', _tglawal, ' and tglsewa < ', _tglakhir, ' + INTERVAL 1 DAY) r\n',
    'JOIN sewa sw ON sw.nosewa = r.nosewa\n',
    'LEFT JOIN pembagian p ON p.idpembagian = (SELECT MIN(idpembagian) FROM pembagian)\n',
    'LEFT JOIN pelanggan pl ON pl.idpelanggan=sw.idpelanggan\n',
    'LEFT JOIN lap_taksi tx ON tx.idtaksi=sw.idtaksi\n',
    'LEFT JOIN lap_sopir sp ON sp.idsopir=sw.idsopir\n',
    'LEFT JOIN lap_terminal t ON t.idterminal=sw.idterminal\n',
    'LEFT JOIN lap_tujuan tj ON tj.idtujuan=sw.idtujuan\n',
    'LEFT JOIN lap_karyawan k ON k.idkaryawan = sw.idkaryawan\n',
    'LEFT JOIN lap_zona z ON tj.idzona = z.idzona\n',
    'LEFT JOIN shift sh ON sh.idshift = sw.idshift\n',
    'LEFT JOIN lap_karyawan k2 ON k2.idkaryawan=sw.idsales\n',
    'LEFT JOIN lap_user us ON us.iduser=sw.iduser\n',
    'where ((', _idterminal, '=0) or (sw.idterminal= ', _idterminal, '))\n',
    'ORDER BY r.idshift, r.tglsewa, r.nosewa')
  INTO @sewa_sql FROM pembagian pp;
  CALL sp_lapmaster(TRUE);
  PREPARE sewa_pembagian FROM @sewa_sql;
  EXECUTE sewa_pembagian;
  DEALLOCATE PREPARE sewa_pembagian;
  CALL sp_lapmaster(FALSE);
END$$

/* Revenue per day and terminal over a period, for the revenue chart: one row per day and
   terminal with its hires, fares and add-ons. The dates arrive as the other report
   procedures take them, a date literal with its quotes. */
DROP PROCEDURE IF EXISTS `sp_grafikpendapatan`$$
CREATE DEFINER = 'root'@'%' PROCEDURE `sp_grafikpendapatan`(IN _idterminal INTEGER, IN _tglawal VARCHAR(12), IN _tglakhir VARCHAR(12))
    NOT DETERMINISTIC
    CONTAINS SQL
    SQL SECURITY DEFINER
    COMMENT ''
BEGIN
  DECLARE _awal DATE DEFAULT CAST(TRIM(BOTH CHAR(39 USING utf8mb4) FROM _tglawal) AS DATE);
  DECLARE _akhir DATE DEFAULT CAST(TRIM(BOTH CHAR(39 USING utf8mb4) FROM _tglakhir) AS DATE);
  SELECT CAST(sw.tglsewa AS DATE) tanggal, sw.idterminal, t.nama namaterminal,
         COUNT(*) jumlahsewa, SUM(IFNULL(sw.tarif, 0)) tarif, SUM(IFNULL(sw.addon, 0)) addon,
         SUM(IFNULL(sw.tarif, 0) + IFNULL(sw.addon, 0)) pendapatan
  FROM sewa sw
  LEFT JOIN terminal t ON t.idterminal = sw.idterminal
  WHERE sw.tglsewa >= _awal AND sw.tglsewa < _akhir + INTERVAL 1 DAY
    AND (IFNULL(_idterminal, 0) = 0 OR sw.idterminal = _idterminal)
  GROUP BY CAST(sw.tglsewa AS DATE), sw.idterminal, t.nama
  ORDER BY tanggal, t.nama, sw.idterminal;
END$$

/* The masters a per-hire report joins to every hire, copied for the session into tables in
   memory (TRUE) or dropped again (FALSE); a master too large for memory is copied into the
   server's own temporary tables instead. It runs with the rights of the report that calls it. */
DROP PROCEDURE IF EXISTS `sp_lapmaster`$$
CREATE DEFINER = 'root'@'%' PROCEDURE `sp_lapmaster`(IN _salin BOOLEAN)
    NOT DETERMINISTIC
    CONTAINS SQL
    SQL SECURITY INVOKER
    COMMENT ''
BEGIN
  DECLARE i INTEGER DEFAULT 1;
  DECLARE penuh BOOLEAN DEFAULT FALSE;
  DECLARE salinan VARCHAR(200);
  DECLARE CONTINUE HANDLER FOR 1114 SET penuh = TRUE;
  WHILE i <= 9 DO
    SET salinan = ELT(i,
      'lap_taksi (PRIMARY KEY (idtaksi)) % SELECT idtaksi, notaksi, nopolisi, idpemilik, idjenistaksi FROM taksi',
      'lap_sopir (PRIMARY KEY (idsopir)) % SELECT idsopir, nosopir, nama FROM sopir',
      'lap_terminal (PRIMARY KEY (idterminal)) % SELECT idterminal, nama FROM terminal',
      'lap_tujuan (PRIMARY KEY (idtujuan)) % SELECT idtujuan, namatujuan, idzona FROM tujuan',
      'lap_karyawan (PRIMARY KEY (idkaryawan)) % SELECT idkaryawan, nama FROM karyawan',
      'lap_zona (PRIMARY KEY (idzona)) % SELECT idzona, nama FROM zona',
      'lap_user (PRIMARY KEY (iduser)) % SELECT iduser, nama FROM user',
      'lap_pemilik (PRIMARY KEY (idpemilik)) % SELECT idpemilik, nama FROM pemilik',
      'lap_jenistaksi (PRIMARY KEY (idjenistaksi)) % SELECT idjenistaksi, nama FROM jenistaksi');
    EXECUTE IMMEDIATE CONCAT('DROP TEMPORARY TABLE IF EXISTS ', SUBSTRING_INDEX(salinan, ' ', 1));
    IF _salin THEN
      SET penuh = FALSE;
      EXECUTE IMMEDIATE CONCAT('CREATE TEMPORARY TABLE ', REPLACE(salinan, '%', 'ENGINE=MEMORY'));
      IF penuh THEN
        EXECUTE IMMEDIATE CONCAT('CREATE TEMPORARY TABLE ', REPLACE(salinan, '%', ''));
      END IF;
    END IF;
    SET i = i + 1;
  END WHILE;
END$$

DELIMITER ;
