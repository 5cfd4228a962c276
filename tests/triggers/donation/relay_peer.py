# A python3-websockets relay for the donation tests. Prints its port, then one line per event:
#   "open PATH_AND_QUERY", "closed CODE REASON" (the client's close), and serves until killed.
# Commands on standard input, to the newest client:
#   "send TEXT", "fragments A|B|C" (one text message in three frames), "close CODE REASON".
import asyncio
import sys
import threading

import websockets

clients = []


async def handler(ws, path=None):
    target = path if path is not None else ws.path
    clients.append(ws)
    print("open " + target, flush=True)
    try:
        async for _ in ws:
            pass
    except websockets.ConnectionClosed:
        pass
    print("closed %s %s" % (ws.close_code, ws.close_reason or ""), flush=True)


async def run_command(line):
    if not clients:
        return
    ws = clients[-1]
    verb, _, rest = line.partition(" ")
    if verb == "send":
        await ws.send(rest)
    elif verb == "fragments":
        await ws.send(rest.split("|"))
    elif verb == "close":
        code, _, reason = rest.partition(" ")
        await ws.close(int(code), reason)


def read_commands(loop):
    for line in sys.stdin:
        asyncio.run_coroutine_threadsafe(run_command(line.rstrip("\n")), loop).result()


async def main():
    async with websockets.serve(handler, "127.0.0.1", 0) as server:
        print(server.sockets[0].getsockname()[1], flush=True)
        threading.Thread(target=read_commands, args=(asyncio.get_running_loop(),), daemon=True).start()
        await asyncio.Future()


asyncio.run(main())
