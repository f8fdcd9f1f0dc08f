#!/usr/bin/env python3
"""Prints, as JSON, the one message the recorder keeps for a recipient.

Usage: read_mail.py FOLDER RECIPIENT
The message is read with the email package's strict policy (a defect of the message's structure
raises): the headers decoded, every header's defects, the body's text, and each attachment's
file name, content type, its type's name parameter and bytes (base64), with the envelope.
Exits 1 when no message or more than one has that envelope recipient.
"""

import base64
import email
import email.policy
import glob
import json
import os
import sys


def main():
    folder, recipient = sys.argv[1], sys.argv[2]
    found = []
    for path in glob.glob(os.path.join(folder, "*.json")):
        with open(path) as f:
            envelope = json.load(f)
        if recipient in envelope["rcpt_tos"]:
            found.append((path, envelope))
    if len(found) != 1:
        print("%d messages for %s" % (len(found), recipient), file=sys.stderr)
        return 1
    path, envelope = found[0]
    with open(path[:-len(".json")] + ".eml", "rb") as f:
        message = email.message_from_bytes(f.read(), policy=email.policy.strict)
    body = message.get_body(preferencelist=("plain",))
    print(json.dumps({
        "envelope": envelope,
        "headers": {k: str(message[k]) for k in ("From", "To", "Cc", "Subject", "Date")
                    if message[k] is not None},
        "date_defects": [str(d) for d in message["Date"].defects] if message["Date"] else [],
        # A reader that decodes only what the standards define finds nothing to mend here.
        "header_defects": ["%s %s: %s" % (part.get_content_type(), name, defect)
                           for part in message.walk() for name, value in part.items()
                           for defect in value.defects]
        + ["%s: %s" % (part.get_content_type(), defect)
           for part in message.walk() for defect in part.defects],
        "content_type": message.get_content_type(),
        # Lines as a reader shows them: the wire's CR LF is one line end.
        "body": body.get_content().replace("\r\n", "\n") if body is not None else None,
        "body_charset": body.get_content_charset() if body is not None else None,
        "attachments": [{
            "filename": part.get_filename(),
            "content_type": part.get_content_type(),
            "type_name": part.get_param("name"),
            "bytes": base64.b64encode(part.get_payload(decode=True)).decode(),
        } for part in message.iter_attachments()],
    }))
    return 0


if __name__ == "__main__":
    sys.exit(main())
