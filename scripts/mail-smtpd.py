"""The test SMTP server: every message it takes is delivered into one
Maildir, a copy for each envelope recipient (with a Delivered-To line naming
it, lines ending in bare line feeds as a Maildir keeps them), written to
tmp/ and renamed into new/ so a reader never sees half a message. STARTTLS is offered; AUTH (PLAIN, LOGIN) once the session is in
TLS, for the one throwaway user. A recipient whose local part is "refused"
is refused (550), for the tests of a refusal."""

import argparse
import os
import signal
import socket
import ssl
import threading
import time

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult


class Deliver:
    def __init__(self, maildir, owner):
        self.maildir = maildir
        self.owner = owner
        self.count = 0
        self.lock = threading.Lock()

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.rpartition("@")[0].lower() == "refused":
            return "550 5.1.1 <%s>: Recipient address rejected" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        content = envelope.original_content or envelope.content
        if isinstance(content, str):
            content = content.encode("utf-8")
        # a Maildir holds its messages with bare line feeds
        content = content.replace(b"\r\n", b"\n")
        for rcpt in envelope.rcpt_tos:
            self.deliver(b"Delivered-To: " + rcpt.encode("utf-8") + b"\n" + content)
        return "250 Message accepted for delivery"

    def deliver(self, data):
        with self.lock:
            self.count += 1
            name = "%d.M%dP%dQ%d.%s" % (time.time(), time.time_ns() % 1000000, os.getpid(),
                                        self.count, socket.gethostname())
        tmp = os.path.join(self.maildir, "tmp", name)
        with open(tmp, "wb") as f:
            f.write(data)
        os.chmod(tmp, 0o644)
        if self.owner:
            os.chown(tmp, *self.owner)
        os.rename(tmp, os.path.join(self.maildir, "new", name))


def password_of(path, user):
    with open(path) as f:
        for line in f:
            name, _, rest = line.rstrip("\n").partition(":")
            if name == user:
                return rest.split(":")[0].removeprefix("{PLAIN}")
    return None


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--port", type=int, required=True)
    p.add_argument("--maildir", required=True)
    p.add_argument("--cert", required=True)
    p.add_argument("--key", required=True)
    p.add_argument("--user", required=True)
    p.add_argument("--password-file", required=True)
    p.add_argument("--owner", default="")
    a = p.parse_args()

    owner = None
    if os.getuid() == 0 and a.owner:
        import grp
        import pwd
        user, _, group = a.owner.partition(":")
        owner = (pwd.getpwnam(user).pw_uid, grp.getgrnam(group).gr_gid)

    password = password_of(a.password_file, a.user)

    def authenticate(server, session, envelope, mechanism, auth_data):
        ok = (auth_data.login.decode() == a.user and auth_data.password.decode() == password)
        return AuthResult(success=ok, handled=False)  # a refusal is answered with 535

    tls = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    tls.load_cert_chain(a.cert, a.key)
    controller = Controller(Deliver(a.maildir, owner), hostname="127.0.0.1", port=a.port,
                            tls_context=tls, require_starttls=False, authenticator=authenticate,
                            auth_require_tls=True, auth_required=False, enable_SMTPUTF8=True)
    controller.start()
    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    signal.signal(signal.SIGINT, lambda *_: stop.set())
    stop.wait()
    controller.stop()


if __name__ == "__main__":
    main()
