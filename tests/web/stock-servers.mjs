// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

// The web servers that people run themselves, as Debian ships them: nginx, Apache 2 and Caddy.
// Each is started by the tests on a loopback port of its own, with a configuration of the tests'
// own in a folder of its own, and stopped by its process id; the system's services and
// configuration are never touched. Each takes its stock type table (nginx's mime.types, the
// system's /etc/mime.types for Apache, Caddy's own with the system's), and serves a web root:
//
// - as it comes: the root folder and no more, but gzip on for nginx, as its stock configuration
//   has it;
// - hosted: with the lines that docs/hosting.md gives a host, exactly as written there, its
//   placeholder root (/srv/www) and address (example.org) replaced by the test's own.
//
//   webRoot(site, { hosted }) gives a web root with a copy of the site, { root, site, path,
//   remove() }: the site at the top, or, hosted, in docs/hosting.md's folder;
//   startServer(kind, { root, hosted }) gives { origin, stop() }.

import { spawn } from "node:child_process";
import { once } from "node:events";
import { chmod, cp, mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { connect } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { freePort } from "./server.mjs";

export const SERVERS = ["nginx", "apache", "caddy"];
// Where docs/hosting.md puts the site: a folder of the host's web root.
export const HOSTING_ROOT = "/srv/www";
export const HOSTING_FOLDER = "planet-scanner";

const HOSTING_DOCUMENT = new URL("../../docs/hosting.md", import.meta.url);
const APACHE_MODULES = "/usr/lib/apache2/modules";
const STARTUP_TIMEOUT = 10000;

// The lines that docs/hosting.md gives for a server: its first code block marked as that
// server's (```nginx, ```apache or ```caddy).
export async function hostingLines(kind) {
  const document = await readFile(HOSTING_DOCUMENT, "utf8");
  const block = document.match(new RegExp(`^\`\`\`${kind}\\n([^]*?)^\`\`\`$`, "m"));
  if (!block) {
    throw new Error(`docs/hosting.md has no \`\`\`${kind} block`);
  }
  return block[1];
}

// Each server's configuration, for a folder of its own, a port and a web root, with the hosting
// lines or none.
const configurations = {
  nginx: (folder, port, root, lines = "") => ({
    file: "nginx.conf",
    text: `daemon off;
pid ${folder}/nginx.pid;
error_log ${folder}/error.log;
events {}
http {
    include /etc/nginx/mime.types;
    default_type application/octet-stream;
    access_log off;
    client_body_temp_path ${folder}/body;
    proxy_temp_path ${folder}/proxy;
    fastcgi_temp_path ${folder}/fastcgi;
    uwsgi_temp_path ${folder}/uwsgi;
    scgi_temp_path ${folder}/scgi;
    gzip on;
    server {
        listen 127.0.0.1:${port};
        root ${root};
${lines}
    }
}
`,
    command: [
      "/usr/sbin/nginx",
      "-p",
      folder,
      "-e",
      `${folder}/error.log`,
      "-c",
      `${folder}/nginx.conf`,
    ],
  }),
  apache: (folder, port, root, lines = "") => ({
    file: "apache2.conf",
    text: `ServerRoot ${folder}
DefaultRuntimeDir ${folder}
PidFile ${folder}/apache2.pid
ErrorLog ${folder}/error.log
Listen 127.0.0.1:${port}
ServerName 127.0.0.1
${process.getuid?.() === 0 ? "User www-data\nGroup www-data" : ""}
${["mpm_event", "authz_core", "mime", "dir", "deflate", "filter", "headers"]
  .map((module) => `LoadModule ${module}_module ${APACHE_MODULES}/mod_${module}.so`)
  .join("\n")}
TypesConfig /etc/mime.types
DocumentRoot ${root}
DirectoryIndex index.html
<Directory ${root}>
    Require all granted
</Directory>
${lines}
`,
    command: ["/usr/sbin/apache2", "-f", `${folder}/apache2.conf`, "-DFOREGROUND"],
  }),
  caddy: (folder, port, root, lines) => ({
    file: "Caddyfile",
    text: `{
	admin off
	auto_https off
	storage file_system ${folder}/storage
}
${
  lines?.replaceAll("example.org", `http://127.0.0.1:${port}`) ??
  `http://127.0.0.1:${port} {
	root * ${root}
	file_server
}`
}
`,
    command: ["/usr/bin/caddy", "run", "--adapter", "caddyfile", "--config", `${folder}/Caddyfile`],
  }),
};

// A web root that a server's own user can read, as a host's is, with a copy of the site: its
// folder, and the path at which the site is served.
export async function webRoot(site, { hosted = false } = {}) {
  const root = await mkdtemp(join(tmpdir(), "planet-scanner-root-"));
  await chmod(root, 0o755);
  const folder = hosted ? join(root, HOSTING_FOLDER) : root;
  await cp(site, folder, { recursive: true });
  return {
    root,
    site: folder,
    path: hosted ? `/${HOSTING_FOLDER}/` : "/",
    remove: () => rm(root, { recursive: true, force: true }),
  };
}

export async function startServer(kind, { root, hosted = false }) {
  const folder = await mkdtemp(join(tmpdir(), `planet-scanner-${kind}-`));
  const port = await freePort();
  const lines = hosted ? (await hostingLines(kind)).replaceAll(HOSTING_ROOT, root) : undefined;
  const { file, text, command } = configurations[kind](folder, port, root, lines);
  await writeFile(join(folder, file), text);
  const [program, ...options] = command;
  const log = [];
  const server = spawn(program, options, {
    stdio: ["ignore", "pipe", "pipe"],
    env: { ...process.env, HOME: folder, XDG_CONFIG_HOME: folder, XDG_DATA_HOME: folder },
  });
  server.stdout.on("data", (data) => log.push(String(data)));
  server.stderr.on("data", (data) => log.push(String(data)));
  const exited = once(server, "exit");
  try {
    await untilListening(port, exited);
  } catch (error) {
    server.kill();
    throw new Error(`${kind} did not start: ${error.message}\n${text}\n${log.join("")}`, {
      cause: error,
    });
  }
  return {
    origin: `http://127.0.0.1:${port}`,
    async stop() {
      if (server.exitCode === null && server.signalCode === null) {
        server.kill("SIGTERM");
        await exited;
      }
      await rm(folder, { recursive: true, force: true });
    },
  };
}

async function untilListening(port, exited) {
  let gone = false;
  exited.then(() => (gone = true));
  for (const end = Date.now() + STARTUP_TIMEOUT; Date.now() < end && !gone;) {
    const socket = connect(port, "127.0.0.1");
    try {
      await once(socket, "connect");
      socket.end();
      return;
    } catch {
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }
  throw new Error(gone ? "it exited" : `nothing listens on port ${port}`);
}
