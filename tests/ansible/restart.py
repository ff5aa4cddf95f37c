# The stand-in server's restart as its systemd unit would do it: the
# deployment file read as EnvironmentFile= reads it, the running instance
# (server.pid in ZOLM_SERVER_DIRECTORY) stopped, the new one started there
# with $ZOLM_SERVER_ARGS split at blanks, and its PID file awaited. Each
# stop and start is appended to LOG with the time.
#
#   restart.py DEPLOYMENT_FILE PROGRAM LOG
import os
import signal
import subprocess
import sys
import time


def environment_file(path):
    """KEY=VALUE lines; '#' and ';' comments; a value's surrounding blanks
    and one pair of quotes around it removed; a trailing backslash joins
    the next line."""
    values = {}
    text = open(path).read().replace('\\\n', '')
    for line in text.splitlines():
        line = line.strip()
        if not line or line[0] in '#;' or '=' not in line:
            continue
        key, value = line.split('=', 1)
        value = value.strip()
        if len(value) >= 2 and value[0] == value[-1] and value[0] in '"\'':
            value = value[1:-1]
        values[key.strip()] = value
    return values


def alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    return True


def note(log, what, pid):
    with open(log, 'a') as f:
        f.write('%.3f %s %s %d\n' % (time.time(), what, sys.argv[1], pid))


def main():
    deployment, program, log = sys.argv[1:4]
    env = environment_file(deployment)
    directory = env['ZOLM_SERVER_DIRECTORY']
    pid_file = os.path.join(directory, 'server.pid')
    try:
        old = int(open(pid_file).read())
    except (OSError, ValueError):
        old = 0
    if old and alive(old):
        os.kill(old, signal.SIGTERM)
        deadline = time.time() + 5
        while alive(old) and time.time() < deadline:
            time.sleep(0.02)
        note(log, 'stopped', old)
    if os.path.exists(pid_file):
        os.unlink(pid_file)

    env['PATH'] = '/usr/bin:/bin'
    output = open(os.path.join(directory, 'server.log'), 'ab')
    child = subprocess.Popen([program] + env.get('ZOLM_SERVER_ARGS', '').split(),
                             cwd=directory, env=env, stdin=subprocess.DEVNULL,
                             stdout=output, stderr=output, start_new_session=True)
    deadline = time.time() + 10
    while time.time() < deadline:
        if child.poll() is not None:
            sys.exit('%s exited with %d: see %s/server.log' % (program, child.returncode, directory))
        try:
            if int(open(pid_file).read()) == child.pid:
                note(log, 'started', child.pid)
                return
        except (OSError, ValueError):
            pass
        time.sleep(0.02)
    sys.exit('%s wrote no PID file in %s' % (program, directory))


main()
