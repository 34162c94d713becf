#!/usr/bin/env python3
"""An on-path attacker between a PostgreSQL client and the server, on the loopback address.

    pg_middlebox.py ask-password CAPTURE
    pg_middlebox.py own-certificate CAPTURE SERVER_PORT

Prints the port it listens on. Every byte a client sends (after any TLS the middlebox ends
itself) is appended to CAPTURE, so a test can look for a password there.

ask-password     declines SSL, as a server without it, and asks the client for its password in
                 clear text; it never talks to a real server.
own-certificate  accepts SSL with a certificate of its own ("CN=not-the-server", made for the run)
                 and relays the decrypted stream to 127.0.0.1:SERVER_PORT over TLS of its own: a
                 client that does not check the server talks to the real server through it.
"""
import os
import select
import socket
import ssl
import struct
import subprocess
import sys
import tempfile
import threading

from pg_fault_proxy import read_exact

SSL_REQUEST = 80877103
GSS_REQUEST = 80877104


class Capture:
    def __init__(self, path):
        self.path = path
        self.lock = threading.Lock()

    def add(self, data):
        with self.lock, open(self.path, "ab") as f:
            f.write(data)


def error_response(message):
    fields = b"SFATAL\0C28000\0M" + message.encode() + b"\0\0"
    return b"E" + struct.pack("!i", len(fields) + 4) + fields


def ask_password(client, capture):
    while True:
        head = read_exact(client, 8)
        length, code = struct.unpack("!ii", head)
        if length == 8 and code in (SSL_REQUEST, GSS_REQUEST):
            client.sendall(b"N")
            continue
        capture.add(head + read_exact(client, length - 8))
        break
    client.sendall(b"R" + struct.pack("!ii", 8, 3))  # AuthenticationCleartextPassword
    client.settimeout(5)
    try:
        kind = read_exact(client, 1)
        (length,) = struct.unpack("!i", read_exact(client, 4))
        capture.add(kind + read_exact(client, length - 4))
    except (OSError, ConnectionError):
        return
    client.sendall(error_response("password authentication failed"))


def make_certificate(folder):
    key, cert = os.path.join(folder, "mb.key"), os.path.join(folder, "mb.crt")
    subprocess.run(["openssl", "req", "-new", "-x509", "-days", "1", "-nodes", "-subj", "/CN=not-the-server",
                    "-keyout", key, "-out", cert], check=True, capture_output=True)
    return cert, key


def pump(a, b, capture_from_a, capture):
    """Relays between two (TLS) sockets in one thread; bytes from a are captured."""
    socks = [a, b]
    while True:
        ready = [s for s in socks if isinstance(s, ssl.SSLSocket) and s.pending()]
        if not ready:
            ready, _, _ = select.select(socks, [], [], 30)
            if not ready:
                return
        for s in ready:
            data = s.recv(65536)
            if not data:
                return
            other = b if s is a else a
            if s is a and capture_from_a:
                capture.add(data)
            other.sendall(data)


def own_certificate(client, capture, server_port, server_context):
    head = read_exact(client, 8)
    length, code = struct.unpack("!ii", head)
    if not (length == 8 and code == SSL_REQUEST):
        capture.add(head + read_exact(client, length - 8))
        return
    client.sendall(b"S")
    tls_client = server_context.wrap_socket(client, server_side=True)
    server = socket.create_connection(("127.0.0.1", server_port))
    server.sendall(struct.pack("!ii", 8, SSL_REQUEST))
    if read_exact(server, 1) != b"S":
        return
    upstream = ssl.SSLContext(ssl.PROTOCOL_TLS_CLIENT)
    upstream.check_hostname = False
    upstream.verify_mode = ssl.CERT_NONE
    tls_server = upstream.wrap_socket(server)
    try:
        pump(tls_client, tls_server, True, capture)
    finally:
        tls_server.close()


def serve(client, mode, capture, server_port, server_context):
    try:
        if mode == "ask-password":
            ask_password(client, capture)
        else:
            own_certificate(client, capture, server_port, server_context)
    except (OSError, ConnectionError, ssl.SSLError):
        pass
    finally:
        try:
            client.close()
        except OSError:
            pass


def main():
    mode, capture = sys.argv[1], Capture(sys.argv[2])
    server_port = int(sys.argv[3]) if mode == "own-certificate" else 0
    server_context = None
    if mode == "own-certificate":
        folder = tempfile.mkdtemp(prefix="pg-middlebox-")
        cert, key = make_certificate(folder)
        server_context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        server_context.load_cert_chain(cert, key)
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    print(listener.getsockname()[1], flush=True)
    while True:
        client, _ = listener.accept()
        threading.Thread(target=serve, args=(client, mode, capture, server_port, server_context),
                         daemon=True).start()


if __name__ == "__main__":
    main()
