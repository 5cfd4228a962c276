# A python3-websockets server for the client tests. Prints its port, then serves until killed.
#   ws_server_peer.py plain|tls ADDRESS [certfile keyfile]
# Per message: "close:CODE:REASON" closes with that code, "fragments" answers one text message sent
# in three frames, "big:N" answers N bytes of text, anything else is echoed.
import asyncio
import ssl
import sys

import websockets


async def handler(ws, path=None):
    try:
        await serve_one(ws)
    except websockets.ConnectionClosed:
        pass  # the client test aborted the connection


async def serve_one(ws):
    async for message in ws:
        if isinstance(message, str) and message.startswith("close:"):
            _, code, reason = message.split(":", 2)
            await ws.close(int(code), reason)
        elif message == "fragments":
            await ws.send(["one ", "two ", "three"])
        elif isinstance(message, str) and message.startswith("big:"):
            await ws.send("b" * int(message[4:]))
        else:
            await ws.send(message)


async def main():
    context = None
    if sys.argv[1] == "tls":
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(sys.argv[3], sys.argv[4])
    async with websockets.serve(handler, sys.argv[2], 0, ssl=context, max_size=None) as server:
        print(server.sockets[0].getsockname()[1], flush=True)
        await asyncio.Future()


asyncio.run(main())
