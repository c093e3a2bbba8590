#!/usr/bin/env python3
"""Writes the hand-made seed inputs of the network's fuzz targets into
fuzz/corpus/message, handshake, upgrade, address and pairing.

message: the game messages of the message tests, one of each kind.
handshake: every hello and every server message.
upgrade: a client's WebSocket upgrade request followed by one masked text
frame holding a hello (and a binary frame, a ping, a close).
address: a first byte (1: a relay was given) then a player's words.
pairing: a first byte (even: a host that begins, odd: one that comes back),
then steps of two bytes, an operation (0 join, 1 rejoin with a heard token,
2 host with the code, 3 a message, whose kind a third byte picks, 4 a
connection lost, 5 closed) and the peer or token it picks."""

import base64
import pathlib
import struct

CORPUS = pathlib.Path(__file__).resolve().parent / "corpus"

MESSAGES = {
    "start": '{"v":1,"t":"start","clock":2970000,"seed":4711}',
    "start_rejoin": '{"v":1,"t":"start","clock":2970000,"seed":4711,"rejoin":true}',
    "keys": '{"v":1,"t":"keys","player":2,"events":[{"at":1000,"key":"a","down":true},'
            '{"at":2000,"key":"left","down":false}],"upTo":2500}',
    "keys_keypad": '{"v":1,"t":"keys","player":1,"events":[{"at":7,"key":"kp4","down":true}],"upTo":7}',
    "ping": '{"v":1,"t":"ping","id":3,"now":123456789}',
    "pong": '{"v":1,"t":"pong","id":3,"now":987654321,"held":16000000}',
    "hash": '{"v":1,"t":"hash","at":5000000000,"mark":"second","hash":"0123456789abcdef"}',
    "hash_end": '{"v":1,"t":"hash","at":4313295300,"mark":"end","hash":"ffffffffffffffff"}',
    "bye": '{"v":1,"t":"bye","reason":"the game is over","at":25000055100}',
    "bye_fault": '{"v":1,"t":"bye","reason":"the two games differ","at":2000000000,"fault":true}',
    "pause": '{"v":1,"t":"pause"}',
    "resume": '{"v":1,"t":"resume"}',
    "log": '{"v":1,"t":"log","player":2,"events":[{"at":1000,"key":"d","down":true}],"upTo":2500,"last":true}',
    "log_yours": '{"v":1,"t":"log","player":1,"events":[],"upTo":9,"last":false,"yours":true}',
}

HELLOS = {
    "host": '{"v":1,"t":"hello","role":"host"}',
    "host_back": '{"v":1,"t":"hello","role":"host","code":"3KQ7M-X0A2D"}',
    "join": '{"v":1,"t":"hello","role":"join","code":"3kq7m-x0a2d"}',
    "rejoin": '{"v":1,"t":"hello","role":"rejoin","code":"3KQ7MX0A2D","token":"00112233445566778899aabbccddeeff"}',
}

REPLIES = {
    "session": '{"v":1,"t":"session","code":"3KQ7M-X0A2D"}',
    "paired": '{"v":1,"t":"paired","player":2,"token":"00112233445566778899aabbccddeeff"}',
    "away": '{"v":1,"t":"away"}',
    "back": '{"v":1,"t":"back"}',
    "refused": '{"v":1,"t":"refused","reason":"no game with that code"}',
    "ended": '{"v":1,"t":"ended","reason":"the friend left"}',
}

ADDRESSES = {
    "code": b"\x013KQ7M-X0A2D",
    "code_no_relay": b"\x003kq7m x0a2d",
    "address": b"\x00192.168.1.20:7400/3KQ7M-X0A2D",
    "ipv6": b"\x01[::1]:7401/3KQ7MX0A2D",
    "no_code": b"\x00relay.example.org:7401",
    "bad_port": b"\x00host:65536/3KQ7M-X0A2D",
}

PAIRINGS = {
    # A host, a join, keys both ways, the joiner's link lost and back with its token.
    "join_rejoin": bytes([0, 0, 0, 3, 0, 0, 3, 1, 0, 4, 1, 1, 1, 3, 2, 0]),
    # A host that comes back, a join takes the joiner's seat, a third join refused.
    "host_back": bytes([1, 0, 0, 0, 0, 3, 1, 1, 3, 0, 2]),
    # Keys as the other player, a log marked as the receiver's, the host's
    # link lost and taken back with the code, a close.
    "as_other": bytes([0, 0, 0, 3, 1, 1, 3, 1, 2, 4, 0, 2, 0, 3, 2, 0, 5, 1]),
}


def frame(opcode, payload, mask=b"\x12\x34\x56\x78"):
    """A client's frame: FIN, the opcode, the masked payload."""
    head = bytes([0x80 | opcode])
    if len(payload) < 126:
        head += bytes([0x80 | len(payload)])
    else:
        head += bytes([0x80 | 126]) + struct.pack(">H", len(payload))
    masked = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
    return head + mask + masked


def upgrade(extra=b""):
    key = base64.b64encode(b"kiemura-sixteen!").decode()
    request = ("GET / HTTP/1.1\r\nHost: 127.0.0.1:7401\r\nUpgrade: websocket\r\n"
               "Connection: Upgrade\r\nSec-WebSocket-Key: " + key +
               "\r\nSec-WebSocket-Version: 13\r\n" + extra.decode() + "\r\n")
    return request.encode()


UPGRADES = {
    "hello": upgrade() + frame(1, HELLOS["join"].encode()),
    "forwarded": upgrade(b"X-Forwarded-For: 203.0.113.7\r\n") + frame(1, HELLOS["host"].encode()),
    "binary": upgrade() + frame(2, HELLOS["host"].encode()),
    "ping_then_hello": upgrade() + frame(9, b"hi") + frame(1, HELLOS["rejoin"].encode()),
    "close": upgrade() + frame(8, struct.pack(">H", 1000)),
    "plain_get": b"GET /health HTTP/1.1\r\nHost: relay\r\n\r\n",
}


def write(target, seeds):
    folder = CORPUS / target
    folder.mkdir(parents=True, exist_ok=True)
    for name, data in seeds.items():
        (folder / name).write_bytes(data if isinstance(data, bytes) else data.encode())


write("message", MESSAGES)
write("handshake", {**HELLOS, **REPLIES})
write("upgrade", UPGRADES)
write("address", ADDRESSES)
write("pairing", PAIRINGS)
