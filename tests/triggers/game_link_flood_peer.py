# python3-websockets Game Link clients for the flood tests. Prints what it saw, one fact a line.
#   flood URL N    sends N legacy odor messages as fast as it can while reading the replies;
#                  prints "replies N" once all came, then holds the connection until its parent ends
#   hellos URL N   sends {"type":"hello","id":i} for i = 1..N, each once a line came on standard
#                  input and the reply to the one before came, printing "reply JSON" for each;
#                  then "done"
import asyncio
import os
import sys

import websockets

# An odor the catalogue does not have: the cheapest refusal, so the flood's 100,000 take seconds.
LEGACY = '{"odor":"NoSuchOdor","intensity":0.5}'


async def flood(url, count):
    async with websockets.connect(url, max_size=None) as ws:
        async def send():
            for _ in range(count):
                await ws.send(LEGACY)

        sender = asyncio.ensure_future(send())
        for _ in range(count):
            await asyncio.wait_for(ws.recv(), 120)
        await sender
        print("replies", count, flush=True)
        parent = os.getppid()
        while os.getppid() == parent:
            await asyncio.sleep(0.1)


async def hellos(url, count):
    async with websockets.connect(url) as ws:
        loop = asyncio.get_running_loop()
        for i in range(1, count + 1):
            if not await loop.run_in_executor(None, sys.stdin.readline):
                return
            await ws.send('{"type":"hello","id":%d}' % i)
            reply = await asyncio.wait_for(ws.recv(), 30)
            print("reply", reply.decode("utf-8") if isinstance(reply, bytes) else reply, flush=True)
    print("done", flush=True)


mode, url, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
asyncio.run(flood(url, count) if mode == "flood" else hellos(url, count))
