# A python3-websockets Game Link client for the bridge tests. Runs its steps in order and prints
# what it saw, one fact a line:
#   open                       the handshake was taken
#   status N                   the handshake was refused with HTTP status N
#   binary JSON / text JSON    one server message (recv)
#   closed CODE                the server closed the connection
# Steps: origin=URL (before connecting), send=TEXT, sendbin=TEXT, recv, wait (until the server
# closes), close.
import asyncio
import sys

import websockets


async def main(url, steps):
    origin = None
    for step in steps:
        if step.startswith("origin="):
            origin = step[len("origin="):]
    try:
        ws = await websockets.connect(url, origin=origin, open_timeout=5, close_timeout=2)
    except websockets.InvalidStatusCode as e:
        print("status", e.status_code)
        return
    print("open")
    try:
        for step in steps:
            if step.startswith("send="):
                await ws.send(step[len("send="):])
            elif step.startswith("sendbin="):
                await ws.send(step[len("sendbin="):].encode("utf-8"))
            elif step == "recv":
                message = await asyncio.wait_for(ws.recv(), 10)
                if isinstance(message, bytes):
                    print("binary", message.decode("utf-8"))
                else:
                    print("text", message)
            elif step == "wait":
                await asyncio.wait_for(ws.wait_closed(), 10)
                print("closed", ws.close_code)
                return
            elif step == "close":
                await ws.close()
                print("closed", ws.close_code)
                return
    except websockets.ConnectionClosed:
        print("closed", ws.close_code)
        return
    await ws.close()
    print("closed", ws.close_code)


asyncio.run(main(sys.argv[1], sys.argv[2:]))
