# A python3-websockets client for the server tests. Prints what it saw, one fact a line.
import asyncio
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
