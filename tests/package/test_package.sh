#!/usr/bin/env bash
# The Debian package made of this build by CPack: its files, control data and lintian's verdict;
# then, unpacked into a scratch folder (nothing is installed on the machine), the desktop entry,
# the metadata, the manual pages, the bash completion and the programs themselves, vanto-cli
# running against the local server with the packaged deployment settings filled in.
# Arguments: the build folder, the source folder. PGHOST and PGPORT name the local server.
set -euo pipefail
build=$1
source=$2
version=2.4.7
app_id=org.orka.vanto
: "${PGHOST:?PGHOST and PGPORT name the local server, see scripts/pg-local status}" "${PGPORT:?}"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
expect_contains() { # what, text, expected
  grep -qF -- "$3" <<<"$2" || fail "$1 lacks '$3'"
}

# --- the package
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" ||
  { cat "$scratch/cpack.log" >&2; exit 1; }
deb=$scratch/out/vanto_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { ls "$scratch/out" >&2; echo "FAIL: no $deb" >&2; exit 1; }

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for file in ./usr/bin/vanto ./usr/bin/vanto-cli \
  ./usr/share/applications/$app_id.desktop ./usr/share/metainfo/$app_id.metainfo.xml \
  ./usr/share/icons/hicolor/scalable/apps/$app_id.svg \
  ./usr/share/man/man1/vanto.1.gz ./usr/share/man/man1/vanto-cli.1.gz \
  ./usr/share/bash-completion/completions/vanto-cli ./etc/xdg/vanto-deploy.ini \
  ./usr/share/doc/vanto/copyright ./usr/share/doc/vanto/changelog.gz ./usr/share/doc/vanto/README.md; do
  grep -qxF -- "$file" <<<"$contents" || fail "the package lacks $file"
done
for size in 16 22 24 32 48 64 128 256; do
  grep -qxF -- "./usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png" <<<"$contents" ||
    fail "the package lacks the ${size} px icon"
done

[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version $(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
# Found by dpkg-shlibdeps in the programs' libraries, with versions.
for library in libqt6widgets6 libqt6charts6 libpq5 libxlsxwriter libsodium23 libc6; do
  grep -qE "(^|, )$library[^,]* \(>= " <<<"$depends" || fail "Depends lacks $library: $depends"
done
dpkg-deb -e "$deb" "$scratch/control"
grep -qxF /etc/xdg/vanto-deploy.ini "$scratch/control/conffiles" || fail "the settings file is no conffile"

lintian --fail-on error --no-tag-display-limit "$deb" >"$scratch/lintian.log" 2>&1 ||
  { cat "$scratch/lintian.log" >&2; fail "lintian reports errors"; }

# --- unpacked
root=$scratch/root
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/$app_id.desktop" || fail "desktop entry"
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/$app_id.metainfo.xml" >"$scratch/as.log" 2>&1 ||
  { cat "$scratch/as.log" >&2; fail "metadata"; }
for size in 16 22 24 32 48 64 128 256; do
  expect_contains "the ${size} px icon" "$(file "$root/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png")" \
    "PNG image data, $size x $size"
done

for page in vanto vanto-cli; do
  text=$(MANPAGER=cat MANWIDTH=100 man -l "$root/usr/share/man/man1/$page.1.gz" 2>"$scratch/man.err") ||
    fail "man -l $page"
  [ ! -s "$scratch/man.err" ] || { cat "$scratch/man.err" >&2; fail "man -l $page warns"; }
  expect_contains "man $page" "$text" "$version"
  expect_contains "man $page" "$text" "VANTO_DEPLOY"
done
cli_manual=$(MANPAGER=cat MANWIDTH=100 man -l "$root/usr/share/man/man1/vanto-cli.1.gz")
for text in COMMANDS "vanto-cli export catalog" "--measure" "--store" "meas-en-imp --update" "Exit codes"; do
  expect_contains "man vanto-cli" "$cli_manual" "$text"
done
expect_contains "man vanto" "$(MANPAGER=cat man -l "$root/usr/share/man/man1/vanto.1.gz")" "--screenshot"

# vanto answers --help and --version without any display.
gui_help=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/vanto" --help) || fail "vanto --help"
expect_contains "vanto --help" "$gui_help" "--screenshot"
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/vanto" --version)" = "VANTO $version" ] ||
  fail "vanto --version"
[ "$("$root/usr/bin/vanto-cli" --version)" = "vanto-cli $version" ] || fail "vanto-cli --version"

# The window icon of the packaged program, as a window manager reads it from its first window.
cat >"$scratch/window-icons" <<'SCRIPT'
"$1" >/dev/null 2>&1 &
pid=$!
for _ in $(seq 100); do
  for window in $(xwininfo -root -children | grep -o '^ *0x[0-9a-f]*'); do
    xprop -id "$window" WM_CLASS 2>/dev/null | grep -q '"vanto"' || continue
    icons=$(xprop -id "$window" _NET_WM_ICON 2>/dev/null | grep -o 'Icon ([0-9]* x [0-9]*)' | xargs)
    [ -z "$icons" ] || { echo "$icons"; kill $pid; exit 0; }
  done
  sleep 0.2
done
kill $pid
SCRIPT
icons=$(env -u DISPLAY -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY HOME="$scratch" VANTO_SETTINGS_DIR="$scratch/x-settings" \
  VANTO_DEPLOY="$scratch/none.ini" xvfb-run -a -s "-screen 0 1280x800x24" bash "$scratch/window-icons" "$root/usr/bin/vanto")
expect_contains "the window icon" "$icons" "Icon (16 x 16)"

# Bash completion: commands, options of one command, file names for an option's value.
complete_words() { # the words typed so far; the last one is being completed
  (cd "$scratch" && bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _vanto_cli
    printf "%s\n" "${COMPREPLY[@]}"' sh "$root/usr/share/bash-completion/completions/vanto-cli" "$@" | sort | xargs)
}
touch "$scratch/catalog-old.csv"
[ "$(complete_words vanto-cli ex)" = "export" ] || fail "completion of ex: $(complete_words vanto-cli ex)"
[ "$(complete_words vanto-cli me)" = "meas-en-imp" ] || fail "completion of me"
[ "$(complete_words vanto-cli weight --st)" = "--status --store" ] || fail "completion of weight --st"
[ "$(complete_words vanto-cli version --s)" = "--server --ssl" ] ||
  fail "completion of version --s: $(complete_words vanto-cli version --s)"
[ "$(complete_words vanto-cli cev --catalog 12 --mi)" = "--missing-only" ] || fail "completion of cev --mi"
[ "$(complete_words vanto-cli export catalog --out catalog-)" = "catalog-old.csv" ] ||
  fail "completion of --out: $(complete_words vanto-cli export catalog --out catalog-)"
[ -z "$(complete_words vanto-cli version --st)" ] || fail "version offers --st…"

# vanto-cli from the package, its deployment settings found in the system configuration folder
# (here the unpacked /etc/xdg) and filled in for the local server.
demo() { sed -n "s/^$1=//p" "$source/sql/demo-accounts.ini" | head -n 1; }
deploy=$root/etc/xdg/vanto-deploy.ini
sed -i -e "s|^Server0=.*|Server0=$PGHOST|" \
  -e "s|^PublicUser=.*|PublicUser=$(demo PublicUser)|" -e "s|^PublicPassword=.*|PublicPassword=$(demo PublicPassword)|" \
  -e "s|^RootCert=.*|RootCert=${VANTO_PG_ROOTCERT:-}|" \
  "$deploy"
run_cli() {
  env -u VANTO_DEPLOY -u PGPASSWORD -u DBUS_SESSION_BUS_ADDRESS XDG_CONFIG_DIRS="$root/etc/xdg" \
    HOME="$scratch" VANTO_SETTINGS_DIR="$scratch/settings" PGPASSFILE=/dev/null LC_ALL=C.UTF-8 \
    "$@" </dev/null
}
version_out=$(run_cli "$root/usr/bin/vanto-cli" version 2>"$scratch/version.err") ||
  { cat "$scratch/version.err" >&2; fail "vanto-cli version"; }
expect_contains "vanto-cli version" "$version_out" "VANTO $version"
expect_contains "vanto-cli version" "$version_out" "verdict: usable"

run_cli "$root/usr/bin/vanto-cli" export catalog --out "$scratch/catalog.csv" 2>"$scratch/export.err" ||
  { cat "$scratch/export.err" >&2; fail "vanto-cli export catalog"; }
rows=$(psql -XAtq -d exante -U "$(demo PublicUser)" -c 'SELECT count(*) FROM exante."Implementation"' 2>/dev/null ||
  PGPASSWORD=$(demo PublicPassword) psql -XAtq -d exante -U "$(demo PublicUser)" -c 'SELECT count(*) FROM exante."Implementation"')
expect_contains "vanto-cli export catalog" "$(cat "$scratch/export.err")" "rows written to $scratch/catalog.csv"
written=$(sed -n 's/^vanto-cli: \([0-9]*\) rows written to .*/\1/p' "$scratch/export.err")
[ -n "$written" ] && [ "$written" -gt 0 ] && [ "$written" -le "$rows" ] ||
  fail "catalog export wrote '$written' of $rows catalog rows"
# The header block, the column titles and a line per row.
[ "$(wc -l <"$scratch/catalog.csv")" -ge $((written + 1)) ] || fail "catalog.csv has $(wc -l <"$scratch/catalog.csv") lines"

[ "$failures" -eq 0 ] || { echo "$failures failures" >&2; exit 1; }
echo "package $deb: all checks passed"
