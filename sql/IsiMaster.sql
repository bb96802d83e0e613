/* master */
INSERT INTO `bahanbakar` (`idbahanbakar`, `nama`, `hargaperliter`) VALUES
  (1, 'PREMIUM', 7400)
  ON DUPLICATE KEY UPDATE `nama` = VALUES(`nama`), `hargaperliter` = VALUES(`hargaperliter`);
INSERT INTO `jenistaksi` (`idjenistaksi`, `nama`, `idbahanbakar`) VALUES
  (1, 'XENIA/AVANSA', 1),
  (2, 'INOVA', 1)
  ON DUPLICATE KEY UPDATE `nama` = VALUES(`nama`);
INSERT INTO `pembagian` (`idpembagian`, `nama`, `persentase`) VALUES
  (1, 'Fee Driver', 20),
  (2, 'Operasional', 10),
  (3, 'Lumera', 10),
  (4, 'Angkasa Pura', 10),
  (5, 'Pemilik Unit', 50)
  ON DUPLICATE KEY UPDATE `nama` = VALUES(`nama`), `persentase` = VALUES(`persentase`);
