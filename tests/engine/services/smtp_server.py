"""A mail submission server for tests, on 127.0.0.1 only, built on aiosmtpd.

It offers STARTTLS with the given certificate and will not take a mail before it, wants a login (after TLS)
when --user is given, and records what it sees in --dir:
  port            the port it listens on, written once it is listening
  events          one line per connection ("connect N", N mails in flight at once: a connection counts
                  from its start to the end of its mail, or to its close), per login attempt
                  ("auth PLAIN ok" / "auth PLAIN refused") and per mail ("data accepted" / "data rejected")
  mail-N.eml      each accepted message as it arrived
  mail-N.json     {"tls": bool, "from", "to": [...], "login", "subject", "charset", "body"} for that
                  message, the body decoded to text
Modes: ok (takes mail), refuse-login (every login fails), reject-mail (DATA answered 554), plain (no TLS
offered at all).
"""

import argparse
import asyncio
import email
import email.policy
import json
import os
import ssl

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--user", default="")
    parser.add_argument("--password", default="")
    parser.add_argument("--mode", default="ok", choices=["ok", "refuse-login", "reject-mail", "plain"])
    args = parser.parse_args()

    events = open(os.path.join(args.dir, "events"), "a", buffering=1)
    count = 0

    def authenticator(server, session, envelope, mechanism, data):
        ok = (args.mode != "refuse-login" and isinstance(data, LoginPassword)
              and data.login.decode() == args.user and data.password.decode() == args.password)
        events.write("auth %s %s\n" % (mechanism, "ok" if ok else "refused"))
        return AuthResult(success=ok, handled=False, auth_data=data if ok else None)

    open_connections = 0

    def release(connection):
        nonlocal open_connections
        if connection.counted:
            connection.counted = False
            open_connections -= 1

    class Handler:
        async def handle_DATA(self, server, session, envelope):
            nonlocal count
            # Before the reply: the client cannot start its next mail until it has it.
            release(server)
            if args.mode == "reject-mail":
                events.write("data rejected\n")
                return "554 5.3.0 Transaction failed"
            count += 1
            base = os.path.join(args.dir, "mail-%d" % count)
            with open(base + ".eml", "wb") as f:
                f.write(envelope.original_content)
            message = email.message_from_bytes(envelope.original_content, policy=email.policy.default)
            text = message.get_body(preferencelist=("plain",))
            login = session.auth_data.login.decode() if isinstance(session.auth_data, LoginPassword) else None
            with open(base + ".json", "w") as f:
                json.dump({"tls": session.ssl is not None, "from": envelope.mail_from,
                           "to": envelope.rcpt_tos, "login": login, "subject": message["subject"],
                           "charset": text.get_content_charset() if text else None,
                           "body": text.get_content() if text else None}, f)
            events.write("data accepted\n")
            return "250 OK"

    context = None
    if args.mode != "plain":
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)
    auth = bool(args.user)

    class CountingSMTP(SMTP):
        counted = False

        def connection_made(self, transport):
            nonlocal open_connections
            if not self.counted:  # STARTTLS calls it again for the same connection
                self.counted = True
                open_connections += 1
                events.write("connect %d\n" % open_connections)
            super().connection_made(transport)

        def connection_lost(self, error):
            release(self)
            super().connection_lost(error)

    def factory():
        return CountingSMTP(Handler(), hostname="localhost", tls_context=context,
                            require_starttls=context is not None, auth_required=auth, auth_require_tls=True,
                            authenticator=authenticator if auth else None)

    loop = asyncio.new_event_loop()
    server = loop.run_until_complete(loop.create_server(factory, host="127.0.0.1", port=0))
    port = server.sockets[0].getsockname()[1]
    with open(os.path.join(args.dir, "port.tmp"), "w") as f:
        f.write(str(port))
    os.rename(os.path.join(args.dir, "port.tmp"), os.path.join(args.dir, "port"))
    loop.run_forever()


if __name__ == "__main__":
    main()
