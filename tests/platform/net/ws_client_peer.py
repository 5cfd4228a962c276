# A python3-websockets client for the server tests. Prints what it saw, one fact a line.
import asyncio
import os
import resource
import socket
import sys

import websockets


async def main(mode, url, arg):
    if mode == "talk":
        async with websockets.connect(url) as ws:
            await ws.send("hello")
            print("text", await ws.recv())
            await ws.send(bytes([0, 1, 2, 255]))
            reply = await ws.recv()
            print("binary", reply.hex())
            await ws.close(4001, "bye")
            print("closed", ws.close_code)
    elif mode == "send":
        async with websockets.connect(url, max_size=None) as ws:
            for size in arg.split(","):
                await ws.send("x" * int(size))
            try:
                while True:
                    print("recv", await ws.recv())
            except websockets.ConnectionClosed:
                print("closed", ws.close_code, ws.close_reason)
    elif mode == "sendclose":
        async with websockets.connect(url) as ws:
            for size in arg.split(","):
                await ws.send("x" * int(size))
        print("closed", ws.close_code)
    elif mode == "hold":
        async with websockets.connect(url) as ws:
            print("open", flush=True)
            try:
                while True:
                    print("recv", await ws.recv(), flush=True)
            except websockets.ConnectionClosed:
                print("closed", ws.close_code, ws.close_reason)
    elif mode == "origin":
        try:
            async with websockets.connect(url, origin=arg):
                print("open")
        except websockets.InvalidStatusCode as e:
            print("status", e.status_code)
    elif mode == "bigheader":
        try:
            async with websockets.connect(url, extra_headers={"X-Filler": "f" * int(arg)}):
                print("open")
        except websockets.InvalidStatusCode as e:
            print("status", e.status_code)
    elif mode == "flood":
        # Sends "f0", "f1", ... as fast as the socket takes them, then closes.
        async with websockets.connect(url, close_timeout=30) as ws:
            for i in range(int(arg)):
                await ws.send("f%d" % i)
        print("closed", ws.close_code)
    elif mode == "pingpong":
        # Sends "b0", waits for its echo, sends "b1", ...
        async with websockets.connect(url) as ws:
            for i in range(int(arg)):
                await ws.send("b%d" % i)
                assert await asyncio.wait_for(ws.recv(), 10) == "b%d" % i
        print("done")
    elif mode == "burst":
        # Opens this many plain TCP connections at once and holds them until killed, with a file
        # limit of its own (the server's lowered one is inherited).
        _, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
        resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
        host, port = url[len("ws://"):].split("/")[0].split(":")
        held = [socket.create_connection((host, int(port))) for _ in range(int(arg))]
        print("held", len(held), flush=True)
        parent = os.getppid()
        while os.getppid() == parent:
            await asyncio.sleep(0.1)
    elif mode == "cycles":
        for i in range(int(arg)):
            try:
                async with websockets.connect(url, open_timeout=5, close_timeout=2) as ws:
                    await ws.send("cycle %d" % i)
            except (OSError, websockets.WebSocketException):
                print("failed", i)
                return
        print("done")


asyncio.run(main(sys.argv[1], sys.argv[2], sys.argv[3] if len(sys.argv) > 3 else ""))
