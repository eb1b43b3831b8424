"""An RFC 3161 time-stamp server for the signing test, on 127.0.0.1: each request
posted to it is answered by `openssl ts -reply` with the configuration given, and
noted in a line of LOG. It writes the port it listens on to PORT_FILE and stops
after SECONDS at the latest.

    time_stamp_server.py CONFIG PORT_FILE LOG SECONDS
"""
import http.server
import os
import subprocess
import sys
import threading


def main(config, port_file, log, seconds):
    class Handler(http.server.BaseHTTPRequestHandler):
        def do_POST(self):
            query = self.rfile.read(int(self.headers.get("Content-Length", "0")))
            reply = subprocess.run(["openssl", "ts", "-reply", "-config", config, "-queryfile", "/dev/stdin",
                                    "-out", "/dev/stdout"], input=query, capture_output=True, timeout=30)
            with open(log, "a") as out:
                out.write("%s %d bytes, openssl status %d\n" % (self.headers.get("Content-Type"), len(query),
                                                                 reply.returncode))
            self.send_response(200 if reply.returncode == 0 else 500)
            self.send_header("Content-Type", "application/timestamp-reply")
            self.send_header("Content-Length", str(len(reply.stdout)))
            self.end_headers()
            self.wfile.write(reply.stdout)

        def log_message(self, *_):
            pass

    server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
    threading.Timer(float(seconds), server.shutdown).start()
    with open(port_file + ".tmp", "w") as out:
        out.write(str(server.server_address[1]))
    # The port appears whole or not at all to the test that waits for it.
    os.replace(port_file + ".tmp", port_file)
    server.serve_forever()


if __name__ == "__main__":
    main(*sys.argv[1:5])
