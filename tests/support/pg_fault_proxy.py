#!/usr/bin/env python3
"""A PostgreSQL proxy on the loopback address for fault tests.

    pg_fault_proxy.py SERVER_PORT [--lose-commit-reply] [--listen PORT]

Prints the port it listens on, then relays every client to 127.0.0.1:SERVER_PORT. It answers
the client's SSL and GSS encryption requests with "N", as a server without SSL does, so the
relayed protocol stays readable. With --lose-commit-reply, after a client's COMMIT the server's
answer is read and dropped, and both links are closed: the server committed, the client never
learns it. With --listen it listens on that port (again, after a stopped proxy) instead of a free one.
"""
import socket
import struct
import sys
import threading

ENCRYPTION_REQUESTS = {80877103, 80877104}  # SSLRequest, GSSENCRequest


def read_exact(sock, n):
    data = b""
    while len(data) < n:
        chunk = sock.recv(n - len(data))
        if not chunk:
            raise ConnectionError("closed")
        data += chunk
    return data


def startup_packet(client):
    """Declines encryption requests; returns the startup packet."""
    while True:
        head = read_exact(client, 8)
        length, code = struct.unpack("!ii", head)
        if length == 8 and code in ENCRYPTION_REQUESTS:
            client.sendall(b"N")
            continue
        return head + read_exact(client, length - 8)


def is_commit(kind, body):
    return kind == b"Q" and body.rstrip(b"\0").strip().rstrip(b";").upper() == b"COMMIT"


def relay_server_to_client(server, client, stop):
    try:
        while not stop.is_set():
            data = server.recv(65536)
            if not data:
                break
            if not stop.is_set():
                client.sendall(data)
    except OSError:
        pass
    finally:
        close(client)


def close(sock):
    try:
        sock.shutdown(socket.SHUT_RDWR)
    except OSError:
        pass
    sock.close()


def serve(client, server_port, lose_commit_reply):
    try:
        server = socket.create_connection(("127.0.0.1", server_port))
    except OSError:
        close(client)
        return
    stop = threading.Event()
    try:
        server.sendall(startup_packet(client))
        threading.Thread(target=relay_server_to_client, args=(server, client, stop), daemon=True).start()
        while True:
            kind = read_exact(client, 1)
            (length,) = struct.unpack("!i", read_exact(client, 4))
            body = read_exact(client, length - 4)
            if lose_commit_reply and is_commit(kind, body):
                stop.set()
                server.sendall(kind + struct.pack("!i", length) + body)
                # Wait for the server's answer (the commit is done then), drop it, cut both links.
                server.settimeout(10)
                try:
                    server.recv(65536)
                except OSError:
                    pass
                break
            server.sendall(kind + struct.pack("!i", length) + body)
    except (ConnectionError, OSError):
        pass
    finally:
        close(client)
        close(server)


def main():
    server_port = int(sys.argv[1])
    lose_commit_reply = "--lose-commit-reply" in sys.argv[2:]
    listen_port = int(sys.argv[sys.argv.index("--listen") + 1]) if "--listen" in sys.argv else 0
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", listen_port))
    listener.listen(16)
    print(listener.getsockname()[1], flush=True)
    while True:
        client, _ = listener.accept()
        threading.Thread(target=serve, args=(client, server_port, lose_commit_reply), daemon=True).start()


if __name__ == "__main__":
    main()
