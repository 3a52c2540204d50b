#!/usr/bin/python3
"""Signs requests with botocore, an independent implementation of the AWS signatures.

Reads a JSON list of cases from the file named by the first argument and prints a JSON list
of results in the same order:
  {"kind": "s3", "access": a, "secret": s, "method": m, "path": "/b/k?sub", "headers": [[n, v]],
   "date": d}                          -> {"authorization": "AWS a:<signature>"}
  {"kind": "v4", "access": a, "secret": s, "region": r, "service": v, "method": m, "url": u,
   "headers": [[n, v]], "body": text, "timestamp": "20150830T123600Z"}
                                       -> {"authorization": "AWS4-HMAC-SHA256 ..."}
  {"kind": "s3v4", "access": a, "secret": s, "region": r, "method": m, "url": u,
   "headers": [[n, v]], "body_hex": hex, "timestamp": "20231114T221320Z"}
                                       -> {"authorization": ..., "content_sha256": ...}
     (botocore's S3SigV4Auth.add_auth at that time: it sets x-amz-date and
     x-amz-content-sha256 itself)
"""
import datetime
import json
import sys
from urllib.parse import urlsplit

import botocore.auth
from botocore.awsrequest import AWSRequest
from botocore.compat import HTTPHeaders
from botocore.credentials import Credentials


def sign_s3(case):
    # botocore puts the current time on the date line; the case's Date is what we signed.
    botocore.auth.formatdate = lambda *args, **kwargs: case["date"]
    auth = botocore.auth.HmacV1Auth(Credentials(case["access"], case["secret"]))
    headers = HTTPHeaders()
    for name, value in case["headers"]:
        headers[name] = value
    signature = auth.get_signature(case["method"], urlsplit(case["path"]), headers)
    return {"authorization": "AWS %s:%s" % (case["access"], signature)}


def sign_v4(case):
    auth = botocore.auth.SigV4Auth(Credentials(case["access"], case["secret"]), case["service"],
                                   case["region"])
    request = AWSRequest(method=case["method"], url=case["url"], data=case["body"].encode())
    for name, value in case["headers"]:
        request.headers[name] = value
    request.context["timestamp"] = case["timestamp"]
    canonical = auth.canonical_request(request)
    string_to_sign = auth.string_to_sign(request, canonical)
    signature = auth.signature(string_to_sign, request)
    scope = "%s/%s/%s/aws4_request" % (case["timestamp"][:8], case["region"], case["service"])
    signed = canonical.split("\n")[-2]
    return {"authorization": "AWS4-HMAC-SHA256 Credential=%s/%s, SignedHeaders=%s, Signature=%s"
                             % (case["access"], scope, signed, signature)}


def sign_s3v4(case):
    fixed = datetime.datetime.strptime(case["timestamp"], "%Y%m%dT%H%M%SZ")

    class FixedTime(datetime.datetime):
        @classmethod
        def utcnow(cls):
            return fixed

    class Clock:
        datetime = FixedTime

    botocore.auth.datetime = Clock
    auth = botocore.auth.S3SigV4Auth(Credentials(case["access"], case["secret"]), "s3",
                                     case["region"])
    request = AWSRequest(method=case["method"], url=case["url"],
                         data=bytes.fromhex(case["body_hex"]))
    for name, value in case["headers"]:
        request.headers[name] = value
    auth.add_auth(request)
    return {"authorization": request.headers["Authorization"],
            "content_sha256": request.headers["X-Amz-Content-SHA256"]}


SIGNERS = {"s3": sign_s3, "v4": sign_v4, "s3v4": sign_s3v4}


def main():
    with open(sys.argv[1]) as f:
        cases = json.load(f)
    out = [SIGNERS[c["kind"]](c) for c in cases]
    json.dump(out, sys.stdout)


if __name__ == "__main__":
    main()
