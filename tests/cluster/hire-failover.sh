#!/usr/bin/env bash
# The hire load on the three-node loopback cluster while one node is killed with SIGKILL and
# later rejoins: every hire stored exactly once, numbers unique, every shift's sums right, no
# error surfaced; every node holds the same hires afterwards. Then cluster-check on a healthy
# cluster, with a node down and with a table missing its primary key; and the same load on the
# single server as the baseline.
#
#   hire-failover.sh ADMIN GALERA_DIR BASE_PORT
set -euo pipefail
admin=$1 gdir=$2 base=$3
root=$(cd "$(dirname "$0")/../.." && pwd)
galera=("$root/tools/galera-cluster" --dir "$gdir" --base-port "$base")
password=kopi417
hosts="127.0.0.1:$((base + 1)),127.0.0.1:$((base + 2)),127.0.0.1:$((base + 3))"
db=sorvana_failover
work=$(mktemp -d)
single=$work/single
# "create" gives the built-in account its default password, so the baseline runs on a server
# of its own (with that password already) and never on the test run's shared one.
trap '"$root/tools/mariadb-private" stop "$single" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work

fail() { echo "GAGAL: $*" >&2; exit 1; }
on_node() { # N SQL
  mariadb --no-defaults -h127.0.0.1 -P$((base + $1)) -uroot -p"$password" --batch \
    --skip-column-names -e "$2"
}
cadmin() { "$admin" --host "$hosts" --user root --password "$password" --database "$db" "$@"; }

on_node 1 "DROP DATABASE IF EXISTS $db"
cadmin create >/dev/null
cadmin seed-master >/dev/null
cadmin seed-demo --days 1 >/dev/null

echo "== cluster-check, cluster sehat"
cadmin cluster-check | tee "$work/check1" || fail "cluster-check pada cluster sehat"
grep -q "3 dari 3 node tersinkron" "$work/check1" || fail "tidak 3 node tersinkron"

echo "== laporan per sopir di node 2"
# The per-hire reports copy the masters into the session's temporary tables, which the
# cluster does not replicate: the report must still come out whole, and the nodes stay synced.
day=$(on_node 1 "select cast(min(tglsewa) as date) from $db.sewa")
hires=$(on_node 1 "select count(*) from $db.sewa where tglsewa >= '$day' and tglsewa < '$day' + interval 1 day")
"$admin" --host "127.0.0.1:$((base + 2))" --user root --password "$password" --database "$db" \
  report LapRekapPerSopir --from "$day" --to "$day" --out "$work/sopir.csv" | tee "$work/report"
grep -q "$hires baris" "$work/report" || fail "laporan per sopir di node 2 tidak memuat $hires sewa"
cadmin cluster-check | grep -q "3 dari 3 node tersinkron" || fail "node tidak tersinkron setelah laporan"

echo "== hire-load 4 x 250, node 2 dimatikan paksa lalu bergabung kembali"
# A cashier's pace (30 ms between hires) makes the load last long enough for the node to die
# in its middle and to rejoin before its end.
cadmin hire-load --workstations 4 --hires 250 --pause 30 >"$work/load" 2>&1 &
load=$!
for _ in $(seq 1 300); do grep -q "^Beban sewa" "$work/load" && break; sleep 0.1; done
sleep 3
"${galera[@]}" kill 2
sleep 4
"${galera[@]}" rejoin 2
rc=0
wait $load || rc=$?
cat "$work/load"
[ $rc = 0 ] || fail "hire-load keluar dengan kode $rc"
grep -q "^Sewa tersimpan : 1000$" "$work/load" || fail "bukan 1000 sewa tersimpan"
grep -q "^Sewa gagal     : 0$" "$work/load" || fail "ada sewa gagal"
grep -q "tidak ada yang ganda" "$work/load" || fail "nomor sewa ganda"
grep -q "^Jumlah shift   : benar" "$work/load" || fail "jumlah shift salah"
grep -Eq "^Pindah server  : [1-9]" "$work/load" || fail "tidak ada workstation yang pindah server"
# The rejoined node caught up: every node holds the same hires.
counts=""
for n in 1 2 3; do
  counts+=" $(on_node "$n" "SET SESSION wsrep_sync_wait=1; SELECT CONCAT(COUNT(*), '/', COUNT(DISTINCT nosewa), '/', SUM(tarif + IFNULL(addon, 0))) FROM $db.sewa")"
done
echo "sewa per node (jumlah/unik/total):$counts"
read -r c1 c2 c3 <<<"$counts"
[ "$c1" = "$c2" ] && [ "$c2" = "$c3" ] || fail "node berbeda isi:$counts"

echo "== cluster-check, node 3 mati"
"${galera[@]}" kill 3
rc=0
cadmin cluster-check >"$work/check2" || rc=$?
cat "$work/check2"
[ $rc != 0 ] || fail "cluster-check berhasil padahal node 3 mati"
grep -q "^Node 127.0.0.1:$((base + 3)) : tidak terjangkau" "$work/check2" ||
  fail "node 3 tidak disebut tidak terjangkau"
"${galera[@]}" rejoin 3

echo "== cluster-check, tabel tanpa primary key"
on_node 1 "CREATE TABLE $db.tanpa_kunci (a INT) ENGINE=InnoDB"
rc=0
cadmin cluster-check >"$work/check3" || rc=$?
cat "$work/check3"
on_node 1 "DROP TABLE $db.tanpa_kunci"
[ $rc != 0 ] || fail "cluster-check berhasil padahal ada tabel tanpa primary key"
grep -q "^Tabel tanpa primary key : tanpa_kunci$" "$work/check3" || fail "tabel tanpa kunci tidak disebut"
cadmin cluster-check >/dev/null || fail "cluster-check setelah node 3 bergabung kembali"

echo "== pembanding: hire-load 4 x 250 pada satu server"
"$root/tools/mariadb-private" start "$single" 0 "$password" >/dev/null
sadmin() {
  "$admin" --host 127.0.0.1 --port "$(cat "$single/port")" --user root --password "$password" \
    --database sorvana_failover_single "$@"
}
sadmin create >/dev/null
sadmin seed-master >/dev/null
sadmin seed-demo --days 1 >/dev/null
sadmin hire-load --workstations 4 --hires 250 | tee "$work/single.out" || fail "hire-load pada satu server"
grep -q "^Sewa tersimpan : 1000$" "$work/single.out" || fail "bukan 1000 sewa tersimpan pada satu server"
echo "Selesai"
