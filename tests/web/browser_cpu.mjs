// The CPU time of a whole browser, every process of it (the browser's own,
// its renderers, its GPU and network services), read from /proc: what the
// page costs the machine, not only its main thread.

import fs from 'node:fs';

// Linux counts process times in clock ticks of 1/100 s (USER_HZ).
const TICKS_A_SECOND = 100;

// { pid, ppid, name, ticks } of every process that can be read now; ticks
// are its own user and system time and that of its children it reaped.
function processes() {
  const found = [];
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
    } catch {
      continue;  // gone meanwhile
    }
    // The name is in parentheses and may hold spaces; the fields follow it.
    const close = stat.lastIndexOf(')');
    const name = stat.slice(stat.indexOf('(') + 1, close);
    const fields = stat.slice(close + 2).split(' ');
    // After the name: state, ppid, ... utime (14th field of the line), stime,
    // cutime, cstime.
    const ticks = [11, 12, 13, 14].reduce((sum, i) => sum + Number(fields[i]), 0);
    found.push({ pid: Number(entry), ppid: Number(fields[1]), name, ticks });
  }
  return found;
}

function descendants(all, root) {
  const children = new Map();
  for (const p of all) {
    if (!children.has(p.ppid)) children.set(p.ppid, []);
    children.get(p.ppid).push(p);
  }
  const tree = [];
  const visit = (pid) => {
    for (const child of children.get(pid) || []) {
      tree.push(child);
      visit(child.pid);
    }
  };
  visit(root);
  return tree;
}

// The pids of the browsers this program started: processes under it named
// for Chromium whose parent is not.
export function browserRoots() {
  const all = processes();
  const byPid = new Map(all.map((p) => [p.pid, p]));
  return descendants(all, process.pid)
    .filter((p) => /chrom/i.test(p.name) && !/chrom/i.test(byPid.get(p.ppid)?.name || ''))
    .map((p) => p.pid);
}

// The browser started by `launch` (an async function), and its root's pid.
export async function launchedBrowser(launch) {
  const before = new Set(browserRoots());
  const launched = await launch();
  const roots = browserRoots().filter((pid) => !before.has(pid));
  if (roots.length !== 1) throw new Error('cannot tell the browser\'s process among ' + JSON.stringify(roots));
  return { launched, root: roots[0] };
}

// Seconds of CPU the browser whose root is `root` has used so far, every
// process of it together.
export function browserSeconds(root) {
  const all = processes();
  const self = all.find((p) => p.pid === root);
  if (!self) throw new Error('the browser ' + root + ' is gone');
  return [self, ...descendants(all, root)].reduce((sum, p) => sum + p.ticks, 0) / TICKS_A_SECOND;
}
