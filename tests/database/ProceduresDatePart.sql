-- The report procedures whose periods compare the date part of every hire (or shift change),
-- as earlier versions of the program installed them. The tests create them under other names
-- and compare their results with those of the procedures of today, row for row, and give
-- them to the upgrade, which must recreate them.
DELIMITER $$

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
    '(SELECT SUM(s2.bayar) FROM sewa s2 WHERE s2.idgantishift = g.idgantishift) bayar2,\n',
    'g.saldoawal + IFNULL(SUM(sw.tarif) + SUM(sw.addon), 0) saldoakhir2,\n',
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
    'WHERE ((', _idterminal, '=0) or (g.idterminal= ', _idterminal, '))\n',
    'and cast(g.tglawal as date) between ', _tglawal, ' and ', _tglakhir, '\n',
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
    'FROM sewa sw\n',
    'LEFT JOIN (SELECT * FROM pembagian ORDER BY idpembagian LIMIT 1) p ON 1=1\n',
    'LEFT JOIN pelanggan pl ON pl.idpelanggan=sw.idpelanggan\n',
    'LEFT JOIN taksi tx ON tx.idtaksi=sw.idtaksi\n',
    'LEFT JOIN pemilik pm ON pm.idpemilik=tx.idpemilik\n',
    'LEFT JOIN sopir sp ON sp.idsopir=sw.idsopir\n',
    'LEFT JOIN terminal t ON t.idterminal=sw.idterminal\n',
    'LEFT JOIN tujuan tj ON tj.idtujuan=sw.idtujuan\n',
    'LEFT JOIN karyawan k ON k.idkaryawan = sw.idkaryawan\n',
    'LEFT JOIN zona z ON tj.idzona = z.idzona\n',
    'LEFT JOIN jenistaksi jt ON jt.idjenistaksi = tx.idjenistaksi\n',
    'LEFT JOIN shift sh ON sh.idshift = sw.idshift\n',
    'LEFT JOIN karyawan k2 ON k2.idkaryawan=sw.idsales\n',
    'LEFT JOIN user us ON us.iduser=sw.iduser\n',
    'LEFT JOIN gantishift g ON g.idgantishift=sw.idgantishift\n',
    'WHERE ((', _idpemilik, '=0) or (tx.idpemilik= ', _idpemilik, '))\n',
    'and cast(sw.tglsewa as date) between ', _tglsewaawal, ' and ', _tglsewaakhir, '\n',
    'GROUP BY sw.nosewa\n',
    'ORDER BY sw.nosewa')
  INTO @sewa_sql FROM pembagian pp;
  PREPARE sewa_pembagian FROM @sewa_sql;
  EXECUTE sewa_pembagian;
  DEALLOCATE PREPARE sewa_pembagian;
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
    'FROM sewa sw\n',
    'LEFT JOIN pembagian p ON 1=1\n',
    'LEFT JOIN pelanggan pl ON pl.idpelanggan=sw.idpelanggan\n',
    'LEFT JOIN taksi tx ON tx.idtaksi=sw.idtaksi\n',
    'LEFT JOIN sopir sp ON sp.idsopir=sw.idsopir\n',
    'LEFT JOIN terminal t ON t.idterminal=sw.idterminal\n',
    'LEFT JOIN tujuan tj ON tj.idtujuan=sw.idtujuan\n',
    'LEFT JOIN karyawan k ON k.idkaryawan = sw.idkaryawan\n',
    'LEFT JOIN zona z ON tj.idzona = z.idzona\n',
    'LEFT JOIN shift sh ON sh.idshift = sw.idshift\n',
    'LEFT JOIN karyawan k2 ON k2.idkaryawan=sw.idsales\n',
    'LEFT JOIN user us ON us.iduser=sw.iduser\n',
    'where ((', _idterminal, '=0) or (sw.idterminal= ', _idterminal, '))\n',
    'and cast(sw.tglsewa as date)=', _tglsewa, '\n',
    'GROUP BY sw.nosewa\n',
    'ORDER BY sw.idshift')
  INTO @sewa_sql FROM pembagian pp;
  PREPARE sewa_pembagian FROM @sewa_sql;
  EXECUTE sewa_pembagian;
  DEALLOCATE PREPARE sewa_pembagian;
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
    'FROM sewa sw\n',
    'LEFT JOIN pembagian p ON 1=1\n',
    'LEFT JOIN pelanggan pl ON pl.idpelanggan=sw.idpelanggan\n',
    'LEFT JOIN taksi tx ON tx.idtaksi=sw.idtaksi\n',
    'LEFT JOIN sopir sp ON sp.idsopir=sw.idsopir\n',
    'LEFT JOIN terminal t ON t.idterminal=sw.idterminal\n',
    'LEFT JOIN tujuan tj ON tj.idtujuan=sw.idtujuan\n',
    'LEFT JOIN karyawan k ON k.idkaryawan = sw.idkaryawan\n',
    'LEFT JOIN zona z ON tj.idzona = z.idzona\n',
    'LEFT JOIN shift sh ON sh.idshift = sw.idshift\n',
    'LEFT JOIN karyawan k2 ON k2.idkaryawan=sw.idsales\n',
    'LEFT JOIN user us ON us.iduser=sw.iduser\n',
    'where ((', _idkaryawan, '=0) or (sw.idkaryawan= ', _idkaryawan, '))\n',
    'and cast(sw.tglsewa as date) between ', _tglsewaawal, ' and ', _tglsewaakhir, '\n',
    'GROUP BY sw.nosewa\n',
    'ORDER BY us.nama, sw.nosewa')
  INTO @sewa_sql FROM pembagian pp;
  PREPARE sewa_pembagian FROM @sewa_sql;
  EXECUTE sewa_pembagian;
  DEALLOCATE PREPARE sewa_pembagian;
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
    'FROM sewa sw\n',
    'LEFT JOIN pembagian p ON 1=1\n',
    'LEFT JOIN pelanggan pl ON pl.idpelanggan=sw.idpelanggan\n',
    'LEFT JOIN taksi tx ON tx.idtaksi=sw.idtaksi\n',
    'LEFT JOIN sopir sp ON sp.idsopir=sw.idsopir\n',
    'LEFT JOIN terminal t ON t.idterminal=sw.idterminal\n',
    'LEFT JOIN tujuan tj ON tj.idtujuan=sw.idtujuan\n',
    'LEFT JOIN karyawan k ON k.idkaryawan = sw.idkaryawan\n',
    'LEFT JOIN zona z ON tj.idzona = z.idzona\n',
    'LEFT JOIN shift sh ON sh.idshift = sw.idshift\n',
    'LEFT JOIN karyawan k2 ON k2.idkaryawan=sw.idsales\n',
    'LEFT JOIN user us ON us.iduser=sw.iduser\n',
    'where ((', _idsopir, '=0) or (sw.idsopir= ', _idsopir, '))\n',
    'and cast(sw.tglsewa as date) between ', _tglsewaawal, ' and ', _tglsewaakhir, '\n',
    'GROUP BY sw.nosewa\n',
    'ORDER BY sp.nama, sw.nosewa')
  INTO @sewa_sql FROM pembagian pp;
  PREPARE sewa_pembagian FROM @sewa_sql;
  EXECUTE sewa_pembagian;
  DEALLOCATE PREPARE sewa_pembagian;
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
    'FROM sewa sw\n',
    'LEFT JOIN pembagian p ON 1=1\n',
    'LEFT JOIN pelanggan pl ON pl.idpelanggan=sw.idpelanggan\n',
    'LEFT JOIN taksi tx ON tx.idtaksi=sw.idtaksi\n',
    'LEFT JOIN sopir sp ON sp.idsopir=sw.idsopir\n',
    'LEFT JOIN terminal t ON t.idterminal=sw.idterminal\n',
    'LEFT JOIN tujuan tj ON tj.idtujuan=sw.idtujuan\n',
    'LEFT JOIN karyawan k ON k.idkaryawan = sw.idkaryawan\n',
    'LEFT JOIN zona z ON tj.idzona = z.idzona\n',
    'LEFT JOIN shift sh ON sh.idshift = sw.idshift\n',
    'LEFT JOIN karyawan k2 ON k2.idkaryawan=sw.idsales\n',
    'LEFT JOIN user us ON us.iduser=sw.iduser\n',
    'where ((', _idtaksi, '=0) or (sw.idtaksi= ', _idtaksi, '))\n',
    'and cast(sw.tglsewa as date) between ', _tglsewaawal, ' and ', _tglsewaakhir, '\n',
    'GROUP BY sw.nosewa\n',
    'ORDER BY tx.notaksi, sw.nosewa')
  INTO @sewa_sql FROM pembagian pp;
  PREPARE sewa_pembagian FROM @sewa_sql;
  EXECUTE sewa_pembagian;
  DEALLOCATE PREPARE sewa_pembagian;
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
    'FROM sewa sw\n',
    'LEFT JOIN pembagian p ON 1=1\n',
    'LEFT JOIN pelanggan pl ON pl.idpelanggan=sw.idpelanggan\n',
    'LEFT JOIN taksi tx ON tx.idtaksi=sw.idtaksi\n',
    'LEFT JOIN jenistaksi jt ON jt.idjenistaksi=tx.idjenistaksi\n',
    'LEFT JOIN pemilik pm ON pm.idpemilik=tx.idpemilik\n',
    'LEFT JOIN sopir sp ON sp.idsopir=sw.idsopir\n',
    'LEFT JOIN terminal t ON t.idterminal=sw.idterminal\n',
    'LEFT JOIN tujuan tj ON tj.idtujuan=sw.idtujuan\n',
    'LEFT JOIN karyawan k ON k.idkaryawan = sw.idkaryawan\n',
    'LEFT JOIN zona z ON tj.idzona = z.idzona\n',
    'LEFT JOIN shift sh ON sh.idshift = sw.idshift\n',
    'LEFT JOIN karyawan k2 ON k2.idkaryawan=sw.idsales\n',
    'LEFT JOIN user us ON us.iduser=sw.iduser\n',
    'where ((', _idtaksi, '=0) or (sw.idtaksi= ', _idtaksi, '))\n',
    'and cast(sw.tglsewa as date) between ', _tglsewaawal, ' and ', _tglsewaakhir, '\n',
    'GROUP BY sw.nosewa\n',
    'ORDER BY tx.notaksi, sw.nosewa')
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
    'FROM sewa sw\n',
    'LEFT JOIN pembagian p ON 1=1\n',
    'LEFT JOIN pelanggan pl ON pl.idpelanggan=sw.idpelanggan\n',
    'LEFT JOIN taksi tx ON tx.idtaksi=sw.idtaksi\n',
    'LEFT JOIN sopir sp ON sp.idsopir=sw.idsopir\n',
    'LEFT JOIN terminal t ON t.idterminal=sw.idterminal\n',
    'LEFT JOIN tujuan tj ON tj.idtujuan=sw.idtujuan\n',
    'LEFT JOIN karyawan k ON k.idkaryawan = sw.idkaryawan\n',
    'LEFT JOIN zona z ON tj.idzona = z.idzona\n',
    'LEFT JOIN shift sh ON sh.idshift = sw.idshift\n',
    'LEFT JOIN karyawan k2 ON k2.idkaryawan=sw.idsales\n',
    'LEFT JOIN user us ON us.iduser=sw.iduser\n',
    'where ((', _idterminal, '=0) or (sw.idterminal= ', _idterminal, '))\n',
    'and cast(sw.tglsewa as date) between ', _tglawal, ' and ', _tglakhir, '\n',
    'GROUP BY sw.nosewa\n',
    'ORDER BY sw.idshift, sw.tglsewa, sw.nosewa')
  INTO @sewa_sql FROM pembagian pp;
  PREPARE sewa_pembagian FROM @sewa_sql;
  EXECUTE sewa_pembagian;
  DEALLOCATE PREPARE sewa_pembagian;
END$$

DELIMITER ;
