/*
 * Builds the shell script that swaps in a new application bundle, and writes it to disk as an
 * executable file. The fixed body does the work; in front of it go a strict shell header and
 * assignments of the tool paths and the wait count. What belongs to one particular update reaches
 * the script as positional arguments, not as text in it. The new bundle is copied next to the
 * current one and checked there first, so a failure up to that point leaves the current bundle
 * where it was.
 */
#include "domain/updates/update_install_script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include "platform/flushed_file.h"
#include "platform/system_path.h"

namespace {

// Inside single quotes the shell takes every character literally except the quote itself. Each
// quote in the text therefore closes the string, adds an escaped quote and opens the string again:
// a'b becomes 'a'\''b'.
QByteArray shellQuoted(const QString& text) {
    QByteArray quoted = QFile::encodeName(text);
    // This has to happen before the outer quotes are added, or they would be escaped too.
    quoted.replace('\'', "'\\''");
    return '\'' + quoted + '\'';
}

// The variables staging, previous and moved_aside tell cleanup what is left to undo, so each is
// set or cleared right beside the step it describes. Cleanup runs from the EXIT trap; the signal
// traps call exit so that it runs for them too. The staging copy lies in the target's own folder,
// so the final mv is a rename and not a second copy. Once that mv succeeds, staging is emptied and
// moved_aside is 0; otherwise cleanup could still act on the finished swap. An emptied app_pid
// counts as an application that has already ended.
constexpr char scriptBody[] = R"script(
app_pid=$1
requested_app=$2
dmg=$3
log_file=$4
status_file=$5
expected_version=$6
expected_sha256=$7
app_executable=$8
script_file=$0
app_name='Kalvor Ravirov.app'

mount_dir=''
target=$requested_app
staging=''
previous=''
moved_aside=0
# Only a plain process number is waited for or signalled; 0 or a negative number
# would reach whole process groups.
case $app_pid in '' | 0* | *[!0-9]*) app_pid='' ;; esac

log() {
    printf '[%s] %s\n' "$(date '+%Y-%m-%dT%H:%M:%S%z')" "$1"
}

write_status() {
    printf '%s\n' "$1" >"$status_file"
}

# Puts the previous bundle back when it was moved aside and its place is empty.
put_previous_back() {
    [ "$moved_aside" = 1 ] || return 1
    if [ ! -e "$target" ] && [ ! -L "$target" ] && mv "$previous" "$target"; then
        moved_aside=0
        return 0
    fi
    return 1
}

cleanup() {
    if [ -n "$mount_dir" ]; then
        "$HDIUTIL" detach "$mount_dir" -quiet >/dev/null 2>&1 || true
        rmdir "$mount_dir" 2>/dev/null || true
    fi
    if [ -n "$staging" ]; then rm -rf "$staging" || true; fi
    # An unforeseen end must not leave the application's place empty either.
    put_previous_back || true
    rm -f "$script_file" || true
    rmdir "$(dirname "$script_file")" 2>/dev/null || true
}
fail() {
    echo "updater failed: $1"
    outcome="failed:$1"
    if [ "$moved_aside" = 1 ]; then
        if put_previous_back; then outcome="$outcome:restored"; else outcome="$outcome:not-restored"; fi
    fi
    write_status "$outcome" || true
    if [ -d "$target" ]; then "$OPEN" "$target" || true; fi
    exit "$1"
}

process_running() {
    [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null
}

# The program the process id belongs to now, as ps shows it.
process_executable() {
    "$PS" -A -o pid= -o comm= 2>/dev/null |
        awk -v pid="$app_pid" '$1 == pid { sub(/^[ \t]*[0-9]+[ \t]+/, ""); print; exit }'
}

wait_for_exit() {
    checks=0
    while process_running && [ "$checks" -lt "$QUIT_WAIT_CHECKS" ]; do
        sleep 0.25
        checks=$((checks + 1))
    done
    ! process_running
}

# The id may have passed to another program since the application ended: only
# the application itself is signalled.
signal_application() {
    process_running || return 0
    if [ "$(process_executable)" = "$app_executable" ]; then
        kill "-$1" "$app_pid" 2>/dev/null || true
    else
        echo "process $app_pid is no longer the application; not signalled"
    fi
}

trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
mount_dir=$(mktemp -d "${TMPDIR:-/tmp}/kalvor-cleaner-mount.XXXXXX")

mkdir -p "$(dirname "$log_file")"
exec >>"$log_file" 2>&1

mkdir -p "$(dirname "$status_file")"
write_status pending
log "updater started"
echo "requested_app=$requested_app"
echo "dmg=$dmg"

if [ ! -d "$target" ] || [ ! -w "$(dirname "$target")" ]; then
    target="$HOME/Applications/$app_name"
    mkdir -p "$HOME/Applications" || fail 10
    [ -w "$HOME/Applications" ] || fail 11
    echo "using user installation location: $target"
fi

if ! wait_for_exit; then
    signal_application TERM
    wait_for_exit || signal_application KILL
fi

actual_sha256=$("$SHASUM" -a 256 "$dmg" 2>/dev/null | awk '{ print tolower($1) }')
if [ "$actual_sha256" != "$expected_sha256" ]; then
    echo "disk image changed since it was verified"
    fail 22
fi

"$HDIUTIL" attach -nobrowse -readonly -mountpoint "$mount_dir" "$dmg" || fail 20

app_in_image=$(find "$mount_dir" -maxdepth 2 -type d -name "$app_name" -print 2>/dev/null | head -n 1)
[ -n "$app_in_image" ] || fail 21

staging="$target.updating-$$"
rm -rf "$staging"
"$DITTO" --rsrc --extattr "$app_in_image" "$staging" || fail 24

staged_executable="$staging/Contents/MacOS/Kalvor Ravirov"
[ -f "$staged_executable" ] && [ -x "$staged_executable" ] || fail 25

found_version=$("$PLISTBUDDY" -c 'Print :CFBundleShortVersionString' "$staging/Contents/Info.plist") ||
    found_version=''
if [ "$found_version" != "$expected_version" ]; then
    echo "installed version $found_version does not match $expected_version"
    fail 27
fi

if [ -e "$target" ] || [ -L "$target" ]; then
    previous="$target.previous-$$"
    rm -rf "$previous"
    mv "$target" "$previous" || fail 23
    moved_aside=1
fi

mv "$staging" "$target" || fail 28

staging=''
moved_aside=0
if [ -n "$previous" ]; then rm -rf "$previous" || echo "could not remove $previous"; fi
rm -f "$dmg" || true
write_status "installed:$target"
log "update installed; starting app"
if ! "$OPEN" "$target"; then
    echo "updater failed: 26"
    write_status "installed-not-started:$target"
    exit 26
fi
exit 0
)script";

}  // namespace

InstallScriptTools InstallScriptTools::ofThisSystem() {
    // The values fill the fields in their order of declaration. All of them are QString, so two
    // swapped lines would still compile and run the wrong tool.
    return InstallScriptTools{
        systemPath(QStringLiteral("/usr/bin/hdiutil")),
        systemPath(QStringLiteral("/usr/bin/ditto")),
        systemPath(QStringLiteral("/usr/libexec/PlistBuddy")),
        systemPath(QStringLiteral("/usr/bin/open")),
        systemPath(QStringLiteral("/bin/ps")),
        systemPath(QStringLiteral("/usr/bin/shasum")),
    };
}

QByteArray updateInstallScript(const InstallScriptTools& tools, int quitWaitChecks) {
    // With set -u a missing argument ends the script instead of becoming an empty path. The fixed
    // PATH decides where commands without a variable, such as awk, find and mktemp, come from,
    // whatever environment was inherited. The umask keeps the log and status files the script
    // creates readable by the owner only.
    QByteArray script =
        "#!/bin/sh\n"
        "# Installs a verified update of Kalvor Ravirov once the application has quit.\n"
        "set -eu\n"
        "PATH=/usr/bin:/bin:/usr/sbin:/sbin\n"
        "export PATH\n"
        "umask 077\n\n";
    // The names must match the ones the body uses, and the assignments must precede it: under set
    // -u, reading an unset name ends the script.
    script += "HDIUTIL=" + shellQuoted(tools.hdiutil) + '\n';
    script += "DITTO=" + shellQuoted(tools.ditto) + '\n';
    script += "PLISTBUDDY=" + shellQuoted(tools.plistBuddy) + '\n';
    script += "OPEN=" + shellQuoted(tools.open) + '\n';
    script += "PS=" + shellQuoted(tools.ps) + '\n';
    script += "SHASUM=" + shellQuoted(tools.shasum) + '\n';
    // With 80 checks of 0.25 s the script waits about 20 s before it sends TERM, then up to as
    // long again before KILL.
    script += "QUIT_WAIT_CHECKS=" + QByteArray::number(quitWaitChecks) + '\n';
    script += scriptBody;
    return script;
}

bool writeInstallScript(const QString& path, const QByteArray& script) {
    // O_EXCL makes the call fail when anything already has this name, so a caller that reuses a
    // name must remove the old file first.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
    if (fd < 0) return false;
    // The mode must not depend on the umask.
    const bool ok = ::fchmod(fd, 0700) == 0 && writeAllToDescriptor(fd, script) && ::fsync(fd) == 0;
    // The close stands first so that it runs even when an earlier step failed; with the operands
    // swapped, a failed write would leave the descriptor open.
    return ::close(fd) == 0 && ok;
}
