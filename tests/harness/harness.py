"""A desktop of its own for a Python test, brought up by the same code as for
the shell tests (with-desktop, session.sh): the session holds while this
object is open, and is ended, with everything in it, by close() or when this
process ends in any way (the session waits on our pipe).

    with Session("xfce", sound="sink") as session:
        subprocess.run(["xmessage", "hello"], env=session.env)
"""

import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
WITH_DESKTOP = os.path.join(HERE, "with-desktop")

# Prints the session's environment, then holds it until our end of the pipe closes.
_HOLD = "import json, os, sys; print(json.dumps(dict(os.environ)), flush=True); sys.stdin.read()"


class SessionError(Exception):
    pass


class Session:
    def __init__(self, kind="openbox", sound="none", openbox_rc=None, screen=None, data_dir=None, bus=False):
        command = [WITH_DESKTOP, kind, "--sound", sound]
        if bus:
            command.append("--bus")
        if data_dir:
            command += ["--data-dir", data_dir]
        if openbox_rc:
            command += ["--openbox-rc", openbox_rc]
        if screen:
            command += ["--screen", screen]
        command += ["--", sys.executable, "-c", _HOLD]
        self._errors = tempfile.TemporaryFile()
        self._proc = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self._errors)
        line = self._proc.stdout.readline()
        if not line:
            self._proc.wait()
            raise SessionError("the %s desktop did not come up (status %s): %s"
                               % (kind, self._proc.returncode, self._error_text()))
        self.env = json.loads(line)
        self.tmp = self.env["HARNESS_TMP"]
        self.sink = self.env["HARNESS_SINK"]

    def _error_text(self):
        self._errors.seek(0)
        return self._errors.read().decode(errors="replace").strip()

    def close(self):
        if self._proc.poll() is None:
            self._proc.stdin.close()
            try:
                self._proc.wait(timeout=60)
            except subprocess.TimeoutExpired:
                self._proc.kill()
                self._proc.wait()
        self._errors.close()

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()
