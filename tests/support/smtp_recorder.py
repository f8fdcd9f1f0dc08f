#!/usr/bin/env python3
"""A loopback SMTP server for the tests that keeps every message it is given.

Listeners on 127.0.0.1, on ports the system picks:
  plain     AUTH LOGIN without TLS (the user and password given)
  starttls  STARTTLS required before AUTH, with --cert and --key (only when given)
A recipient whose address starts with "refused-" is refused (550). Each message is saved as NNNN-PID.eml (the bytes as received) with NNNN-PID.json beside it
(envelope sender and recipients, the listener, whether TLS was on, the login); the JSON is
written last, so a reader that finds it finds the whole message. Every AUTH attempt adds a line
to auth.log in the folder. When listening, the ports are written to --ports-file as JSON
{"plain": N, "starttls": M}. SIGTERM or SIGINT stops it.
"""

import argparse
import asyncio
import itertools
import json
import os
import signal
import ssl

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def write_atomically(path, data):
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


class Recorder:
    def __init__(self, folder, user, password):
        self.folder = folder
        self.user = user.encode()
        self.password = password.encode()
        self.numbers = itertools.count(1)

    def authenticator(self, listener):
        def check(server, session, envelope, mechanism, auth_data):
            login = auth_data.login if isinstance(auth_data, LoginPassword) else b""
            with open(os.path.join(self.folder, "auth.log"), "a") as log:
                log.write(json.dumps({"listener": listener, "mechanism": mechanism,
                                      "login": login.decode(errors="replace")}) + "\n")
            ok = (isinstance(auth_data, LoginPassword) and auth_data.login == self.user
                  and auth_data.password == self.password)
            return AuthResult(success=ok, handled=False, auth_data=login)
        return check

    def handler(self, listener):
        recorder = self

        class Handler:
            async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
                if address.startswith("refused-"):
                    return "550 5.1.1 No such mailbox here"
                envelope.rcpt_tos.append(address)
                return "250 OK"

            async def handle_DATA(self, server, session, envelope):
                name = "%04d-%d" % (next(recorder.numbers), os.getpid())
                base = os.path.join(recorder.folder, name)
                write_atomically(base + ".eml", envelope.original_content)
                login = session.auth_data
                write_atomically(base + ".json", json.dumps({
                    "listener": listener,
                    "mail_from": envelope.mail_from,
                    "rcpt_tos": envelope.rcpt_tos,
                    "tls": session.ssl is not None,
                    "login": login.decode(errors="replace") if isinstance(login, bytes) else None,
                }).encode())
                return "250 Message accepted"
        return Handler()


async def serve(args):
    recorder = Recorder(args.folder, args.user, args.password)
    loop = asyncio.get_running_loop()
    listeners = {"plain": dict(auth_require_tls=False)}
    if args.cert and args.key:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)
        listeners["starttls"] = dict(tls_context=context, require_starttls=True,
                                     auth_require_tls=True)
    servers, ports = [], {}
    for name, options in listeners.items():
        def factory(name=name, options=options):
            return SMTP(recorder.handler(name), hostname="recorder.test",
                        authenticator=recorder.authenticator(name),
                        auth_exclude_mechanism=["PLAIN"], **options)
        server = await loop.create_server(factory, host="127.0.0.1", port=0)
        servers.append(server)
        ports[name] = server.sockets[0].getsockname()[1]
    write_atomically(args.ports_file, json.dumps(ports).encode())
    stop = asyncio.Event()
    for sig in (signal.SIGTERM, signal.SIGINT):
        loop.add_signal_handler(sig, stop.set)
    await stop.wait()
    for server in servers:
        server.close()
        await server.wait_closed()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--folder", required=True)
    parser.add_argument("--ports-file", required=True)
    parser.add_argument("--user", default="sender@vellix.test")
    parser.add_argument("--password", default="recorder-pw")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    args = parser.parse_args()
    os.makedirs(args.folder, exist_ok=True)
    asyncio.run(serve(args))


if __name__ == "__main__":
    main()
