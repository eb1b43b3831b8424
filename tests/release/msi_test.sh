#!/usr/bin/env bash
# The MSI as a fleet's deployment tool meets it, under wine in a prefix of the test's
# own: a silent install of the build's package, quorvel found by name on the PATH of a
# new cmd and running a program with "-e"; then a package of a higher version, built
# from a copy of this tree with its version raised and signed with a throwaway
# certificate, replacing it; the older package refused over it; and the removal,
# after which nothing of ours is left. On the way, the signatures: the exe of the
# zip, the installed exe and the MSI verify against the throwaway authority, a
# changed byte does not, and the password is in no file of the build and never on
# osslsigncode's command line, also when signing fails.
#   msi_test.sh BUILD_DIR SOURCE_DIR WINE_RUN VERSION LOGIN_CHILD_EXE
set -uo pipefail
build=$1
source_dir=$2
wine_run=$3
version=$4
login_child=$5
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
prefix="$work/prefix"
stop_wine() { WINEPREFIX=$prefix timeout 30 wineserver -k 2>/dev/null || true; }
trap 'stop_wine; rm -rf "$work"' EXIT
# cmd looks in the current folder before the PATH: one that holds no quorvel.exe.
cd "$work" || exit 1
source "$here/../support/checks.sh"
export QUORVEL_WINE_TIMEOUT=120

msi="$build/Quorvel-$version-win64.msi"
windows_path() { WINEPREFIX=$prefix winepath -w "$1" 2>/dev/null; }
# msiexec ARGUMENTS...: its status (wine gives the installer's result modulo 256).
msiexec() {
  "$wine_run" "$prefix" msiexec "$@" </dev/null >"$work/msiexec.out" 2>&1
}
in_new_cmd() { wine_output "$wine_run" "$prefix" cmd /c "$@"; }
installed="$prefix/drive_c/Program Files/Quorvel"
environment='HKLM\System\CurrentControlSet\Control\Session Manager\Environment'
system_path() { wine_output "$wine_run" "$prefix" reg query "$environment" /v PATH | sed -n 's/^ *PATH *REG_[A-Z_]* *//p'; }
# The entries of the system PATH that name our folder.
our_entries() { system_path | tr ';' '\n' | grep -ci 'program files\\quorvel'; }
product_code() { msiinfo export "$1" Property | tr -d '\r' | sed -n 's/^ProductCode\t//p'; }
registered() {
  wine_output "$wine_run" "$prefix" reg query "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$1" |
    grep -qi 'DisplayVersion'
}
listing() { (cd "$1" && find . -type f | LC_ALL=C sort | tr '\n' ' '); }
fails() { ! "$@"; }
# says TEXT COMMAND...: the command prints exactly TEXT (and what it printed when not).
says() {
  local got
  got=$("${@:2}")
  [ "$got" = "$1" ] || { echo "  printed: $got"; return 1; }
}
unsigned() { ! osslsigncode extract-signature -in "$1" -out "$work/signature" >/dev/null 2>&1; }
runs_by_name() { in_new_cmd quorvel --version | grep -q '^Quorvel '; }

timeout 600 cmake --build "$build" --target package >"$work/build.log" 2>&1 || cat "$work/build.log"
check "the package target makes $(basename "$msi") beside the zip" test -f "$msi" -a -f "${msi%.msi}.zip"
mkdir "$work/zip"
(cd "$work/zip" && cmake -E tar xf "${msi%.msi}.zip")
# Without a certificate nothing is signed.
check "the build without a certificate leaves the exe unsigned" unsigned "$work/zip/quorvel.exe"
check "and the MSI" unsigned "$msi"

# --- the higher version, from a copy of the tree, signed ---------------------------
IFS=. read -r major minor patch <<<"$version"
higher="$major.$minor.$((patch + 1))"
mkdir "$work/src" "$work/ca"
tar -C "$source_dir" --exclude=./build --exclude=./.git -cf - . | tar -C "$work/src" -xf -
sed -i "s/^project(Quorvel VERSION $version /project(Quorvel VERSION $higher /" "$work/src/CMakeLists.txt"
check "the copy of the tree has version $higher" grep -q "^project(Quorvel VERSION $higher " "$work/src/CMakeLists.txt"

# A throwaway authority and a code-signing certificate it issued, in a PKCS#12 file
# with a password that nothing may write down.
password="Qv-$RANDOM$RANDOM secret & \"quoted\" %PATH%"
(
  cd "$work/ca" || exit 1
  openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 -subj "/CN=Quorvel Test Authority" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign"
  openssl req -newkey rsa:2048 -nodes -keyout signer.key -out signer.csr -subj "/CN=Quorvel Test Signer"
  printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n' >signer.ext
  openssl x509 -req -in signer.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out signer.pem -days 2 -extfile signer.ext
  PASSWORD=$password openssl pkcs12 -export -inkey signer.key -in signer.pem -certfile ca.pem -out signer.pfx \
    -passout env:PASSWORD
  # The time-stamp authority that the signing step asks, of the same authority.
  openssl req -newkey rsa:2048 -nodes -keyout stamps.key -out stamps.csr -subj "/CN=Quorvel Test Time Stamps"
  printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=critical,timeStamping\n' \
    >stamps.ext
  openssl x509 -req -in stamps.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out stamps.pem -days 2 -extfile stamps.ext
  printf '%s\n' '[tsa]' 'default_tsa = stamps' '[stamps]' "serial = $work/ca/stamps.serial" \
    "signer_cert = $work/ca/stamps.pem" "certs = $work/ca/ca.pem" "signer_key = $work/ca/stamps.key" \
    'signer_digest = sha256' 'default_policy = 1.3.6.1.4.1.55555.1' 'digests = sha256, sha384, sha512' \
    'accuracy = secs:1' 'ess_cert_id_alg = sha256' >stamps.cnf
) >"$work/ca.log" 2>&1
check "a throwaway certificate and time-stamp authority are made" test -s "$work/ca/signer.pfx" -a -s "$work/ca/stamps.pem"
timeout 700 python3 "$here/time_stamp_server.py" "$work/ca/stamps.cnf" "$work/stamps.port" \
  "$work/stamps.log" 650 </dev/null >/dev/null 2>&1 &
stamps_pid=$!
trap 'kill "$stamps_pid" 2>/dev/null; stop_wine; rm -rf "$work"' EXIT
for _ in $(seq 50); do [ -s "$work/stamps.port" ] && break; sleep 0.2; done
check "the time-stamp server listens" test -s "$work/stamps.port"

# osslsigncode as the build runs it, watched: its arguments, and the password file it
# is given while it runs (mode of the file and of its folder, and its path).
cat >"$work/osslsigncode" <<EOF
#!/usr/bin/env bash
printf '%s\n' "\$*" >>"$work/signing.args"
for ((i = 1; i < \$#; i++)); do
  if [ "\${!i}" = -readpass ]; then
    j=\$((i + 1)); file=\${!j}
    echo "\$(stat -c %a "\$file") \$(stat -c %a "\$(dirname "\$file")") \$file" >>"$work/signing.files"
  fi
done
# Asked to, it refuses the MSI, as a time-stamp server that stops answering would.
if [ -n "\${FAIL_MSI_SIGNATURE:-}" ] && [[ "\$*" == *.msi\ * ]]; then exit 1; fi
exec "$(command -v osslsigncode)" "\$@"
EOF
chmod +x "$work/osslsigncode"
higher_build="$work/build"
(cd "$work/src" && timeout 300 cmake --preset windows -B "$higher_build" -DQUORVEL_BUILD_TESTS=OFF \
  -DQUORVEL_SIGN_PFX="$work/ca/signer.pfx" -DQUORVEL_OSSLSIGNCODE="$work/osslsigncode" \
  -DQUORVEL_SIGN_TIMESTAMP_URL="http://127.0.0.1:$(cat "$work/stamps.port")") >"$work/configure.log" 2>&1
built_msi="$higher_build/Quorvel-$higher-win64.msi"
built_zip="${built_msi%.msi}.zip"
left_behind() { while read -r _ _ file; do [ ! -e "$file" ] || return 1; done <"$work/signing.files"; }
no_release() { [ ! -e "$built_msi" ] && [ ! -e "$built_zip" ]; }

QUORVEL_SIGN_PASSWORD=$password timeout 600 cmake --build "$higher_build" -j 8 --target package \
  >"$work/signed.log" 2>&1 || cat "$work/signed.log"
check "the signed build makes $(basename "$built_msi")" test -f "$built_msi"
check "both the exe and the MSI went to osslsigncode with a password file" test "$(wc -l <"$work/signing.files")" -eq 2
check "the password files were readable by the building account alone (600, folder 700)" \
  test -z "$(grep -v '^600 700 ' "$work/signing.files")"
check "and are gone" left_behind
check "osslsigncode signed with SHA-256 from a password file" \
  test "$(grep -c -- '-readpass .* -h sha256' "$work/signing.args")" -eq 2
check "each signature got its time stamp from the server" \
  test "$(grep -c '^application/timestamp-query .* openssl status 0$' "$work/stamps.log")" -eq 2
mkdir "$work/signed"
cp "$built_msi" "$built_zip" "$work/signed/"
higher_msi="$work/signed/$(basename "$built_msi")"

# Without the password, and with a wrong one, the package target stops, and leaves
# neither a release (not even the earlier one) nor the password file.
env -u QUORVEL_SIGN_PASSWORD timeout 600 cmake --build "$higher_build" -j 8 --target package >"$work/none.log" 2>&1
check "without QUORVEL_SIGN_PASSWORD the package target fails" test $? -ne 0
check "and says what is missing" grep -q "QUORVEL_SIGN_PASSWORD is not" "$work/none.log"
check "and leaves no zip or MSI" no_release
: >"$work/signing.files"
QUORVEL_SIGN_PASSWORD="not the $password" timeout 600 cmake --build "$higher_build" -j 8 --target package \
  >"$work/wrong.log" 2>&1
check "signing with a wrong password fails the package target" test $? -ne 0
check "and says that signing failed" grep -q "Signing quorvel.exe failed" "$work/wrong.log"
check "and leaves no zip or MSI" no_release
check "the failed signature's password file was given to osslsigncode" test -s "$work/signing.files"
check "and is gone after the failure" left_behind
check "no signing folder is left in the build tree" test -z "$(find "$higher_build" -maxdepth 1 -name 'signing-*')"
: >"$work/signing.files"
FAIL_MSI_SIGNATURE=1 QUORVEL_SIGN_PASSWORD=$password timeout 600 cmake --build "$higher_build" -j 8 --target package \
  >"$work/msi-refused.log" 2>&1
check "a failed signature of the MSI fails the package target" test $? -ne 0
check "after the exe was signed" test "$(wc -l <"$work/signing.files")" -eq 2
check "and leaves neither the MSI nor the zip" no_release
check "nor the password file" left_behind

not_anywhere() { ! grep -rqaF -- "$1" "${@:2}"; }
check "the password is on no command line of osslsigncode" not_anywhere "$password" "$work/signing.args"
check "the password is in no file of the build tree, nor in the build's output" \
  not_anywhere "$password" "$higher_build" "$work/signed.log" "$work/wrong.log" "$work/msi-refused.log" \
  "$work/configure.log"
check "the wrong password neither" not_anywhere "not the $password" "$higher_build" "$work/wrong.log"

mkdir "$work/signed-zip"
(cd "$work/signed-zip" && cmake -E tar xf "${higher_msi%.msi}.zip")
verifies() {
  osslsigncode verify -CAfile "$work/ca/ca.pem" -TSA-CAfile "$work/ca/ca.pem" -in "$1" >"$work/verify.out" 2>&1
}
time_stamped() { verifies "$1" && grep -q '^Timestamp Server Signature verification: ok' "$work/verify.out"; }
verifies_without_ca() { osslsigncode verify -in "$1" >/dev/null 2>&1; }
check "the exe of the signed zip verifies against the authority" verifies "$work/signed-zip/quorvel.exe"
check "the signed MSI verifies against the authority" verifies "$higher_msi"
check "the exe carries a time stamp that verifies" time_stamped "$work/signed-zip/quorvel.exe"
check "and the MSI" time_stamped "$higher_msi"
check "and not against the system's authorities alone" fails verifies_without_ca "$higher_msi"
cp "$work/signed-zip/quorvel.exe" "$work/changed.exe"
size=$(stat -c %s "$work/changed.exe")
middle=$((size / 2))
byte=$(od -An -tu1 -j "$middle" -N1 "$work/changed.exe" | tr -d ' ')
printf '%b' "\\0$(printf '%03o' $(((byte + 1) % 256)))" | dd of="$work/changed.exe" bs=1 seek="$middle" conv=notrunc status=none
check "one byte of a copy of the exe is changed" test "$(cmp -l "$work/signed-zip/quorvel.exe" "$work/changed.exe" | wc -l)" -eq 1
check "the exe with one byte changed does not verify" fails verifies "$work/changed.exe"
cp "$higher_msi" "$work/changed.msi"
msibuild "$work/changed.msi" -q "UPDATE \`Property\` SET \`Value\` = 'Quorwel' WHERE \`Property\` = 'Manufacturer'"
check "the MSI with one value changed does not verify" fails verifies "$work/changed.msi"

# --- install, upgrade, downgrade, removal under wine -------------------------------
"$wine_run" "$prefix" cmd /c exit </dev/null >/dev/null 2>&1
path_before=$(system_path)
check "the fresh prefix has a system PATH" test -n "$path_before"
check "and nothing of ours on it" test "$(our_entries)" -eq 0

msiexec /i "$(windows_path "$msi")" /qn
check "a silent install of $(basename "$msi") succeeds" test $? -eq 0
check "it installs what the zip holds, laid out as in the zip" test "$(listing "$installed")" = "$(listing "$work/zip")"
same_files() { for f in quorvel.exe LEGGIMI.txt examples/backup.bat locale/en/LC_MESSAGES/default.mo; do
  cmp -s "$1/$f" "$2/$f" || return 1; done; }
check "byte for byte" same_files "$installed" "$work/zip"
check "its folder is on the system PATH once" test "$(our_entries)" -eq 1
check "before the rest of it, which is kept as it was" says "C:\\Program Files\\Quorvel\\;$path_before" system_path
check "a new cmd runs quorvel --version by name" says "Quorvel $version" in_new_cmd quorvel --version
code=$(in_new_cmd quorvel -c localhost postgres 1234 | sed -n 's/^Quorvel - Password codificata:  //p')
check "the installed copy makes a code" test -n "$code"
child_output=$(in_new_cmd quorvel -e "$code" "$(windows_path "$login_child")" file)
check "the installed copy runs a program with -e, which finds the login in its file" \
  grep -q '^content localhost:\*:\*:postgres:1234' <<<"$child_output"
check "the product is registered" registered "$(product_code "$msi")"
# The nightly job from the installed copy: the example batch file as the package put it,
# its settings edited as its comments say, run by cmd with the Windows pg_dump against
# a server, its backup restored whole.
nightly_job() {
  bash "$source_dir/tests/pg/nightly_backup_test.sh" "$source_dir" "$wine_run" "$prefix" \
    "$source_dir/scripts/pg14-parts.sh" 'C:\Program Files\Quorvel\quorvel.exe' \
    'C:\Program Files\Quorvel\examples\backup.bat' >"$work/nightly.log" 2>&1 && return 0
  sed 's/^/  nightly: /' "$work/nightly.log"
  return 1
}
check "the installed copy's backup.bat runs the nightly job, restored with every row" nightly_job

msiexec /i "$(windows_path "$higher_msi")" /qn
check "the signed $higher package installs over it silently" test $? -eq 0
check "the new cmd now runs $higher" says "Quorvel $higher" in_new_cmd quorvel --version
check "one copy: the older product is gone" fails registered "$(product_code "$msi")"
check "and the newer one registered" registered "$(product_code "$higher_msi")"
check "the folder is on the PATH once, not twice" test "$(our_entries)" -eq 1
check "and the rest of the PATH is kept as it was" says "C:\\Program Files\\Quorvel\\;$path_before" system_path
check "the files are those of the new zip" same_files "$installed" "$work/signed-zip"
check "the installed exe verifies against the authority" verifies "$installed/quorvel.exe"

msiexec /i "$(windows_path "$msi")" /qn
downgrade=$?
# 1603 (a fatal error), as wine hands it on: modulo 256.
check "the older package is refused over the newer one" test "$downgrade" -eq $((1603 % 256))
check "which stays, and still runs" says "Quorvel $higher" in_new_cmd quorvel --version
check "and the older product is not registered" fails registered "$(product_code "$msi")"
# Wine's msiexec shows no message when run with /qn, so the message is checked where
# Windows Installer takes it from: the condition that refuses the older package.
refusal=$(msiinfo export "$msi" LaunchCondition | tr -d '\r' | grep '^NOT WIX_DOWNGRADE_DETECTED'$'\t')
check "the refusal says why" grep -qF "Quorvel - E' gia' installata una versione piu' recente di Quorvel" <<<"$refusal"

msiexec /x "$(windows_path "$higher_msi")" /qn
check "a silent removal succeeds" test $? -eq 0
check "it leaves no file and no folder" test ! -e "$installed"
check "and no entry of ours on the system PATH" test "$(our_entries)" -eq 0
check "which is exactly as it was before the install" says "$path_before" system_path
check "and no registered product" fails registered "$(product_code "$higher_msi")"
check "a new cmd no longer finds quorvel" fails runs_by_name

summary "MSI test"
