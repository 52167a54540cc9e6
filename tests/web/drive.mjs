// The browser test's driver: opens the page in headless Chromium as a phone (portrait viewport, touch), taps the
// start button, plays with scripted touches, takes screenshots, reloads, and checks what the game's trace (sent to
// the browser console) and the console say. Speaks Chromium's DevTools protocol through Node's own WebSocket
// (node --experimental-websocket), or where that Node has none (before 20.10), a small client of its own here;
// needs no npm package.
// Usage: node --experimental-websocket tests/web/drive.mjs --url URL --out DIR [--seconds 10] [--chromium PATH]
//        [--unlimited yes]   frames as fast as the machine draws them (no vsync): for measuring, not testing
//        [--ratio N]         the phone's pixel ratio for the play (default 2)
//        [--max-ratio N]     the page's cap on it (index.html?pixel-ratio=N; default the page's own, 2)
import { spawn } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { connect } from 'node:net';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const options = { url: '', out: '.', seconds: 10, chromium: 'chromium', unlimited: 'no', ratio: 2, 'max-ratio': 0 };
for (let i = 2; i < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
options.seconds = Number(options.seconds);
options.ratio = Number(options.ratio);
options['max-ratio'] = Number(options['max-ratio']);
if (!options.url) {
  console.error('usage: drive.mjs --url URL --out DIR [--seconds 10] [--chromium PATH]');
  process.exit(2);
}

// A phone held upright: CSS pixels, device pixel ratio 2; a finer one, and the same on its side.
const phone = { width: 390, height: 844, deviceScaleFactor: options.ratio, mobile: true };
const finePhone = { width: 390, height: 844, deviceScaleFactor: 3, mobile: true };
const sideways = { width: 844, height: 390, deviceScaleFactor: 3, mobile: true, screenOrientation: { angle: 90, type: 'landscapePrimary' } };
// The page draws at most at this pixel ratio (web/page-library.js).
const maxPixelRatio = 2;
// How long a step may take before the test gives up on it.
const timeoutMs = 60000;
// Where a point of the UI's layout is on a view, as a fraction of it: dx reference pixels right of the middle, and
// dy below the middle or, with fromBottom, above the bottom edge. The canvas scales by the geometric mean of its
// two ratios to 1080 x 1920, held so that 1000 x 1000 reference pixels fit (the levels' Canvas, fitWidth and
// fitHeight, content/make-levels.py).
function layoutPoint(view, dx, dy, fromBottom = false) {
  const scale = Math.min(Math.sqrt((view.width / 1080) * (view.height / 1920)), view.width / 1000, view.height / 1000);
  return { x: 0.5 + (dx * scale) / view.width, y: fromBottom ? 1 - (dy * scale) / view.height : 0.5 + (dy * scale) / view.height };
}
// The start screen's PLAY and SETTINGS buttons (on its bottom edge), the settings screen's FULLSCREEN switch.
const playButton = { dx: 0, dy: 115, fromBottom: true };
const settingsButton = { dx: 330, dy: 115, fromBottom: true };
const fullscreenSwitch = { dx: 280, dy: 190 };

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const results = [];
function check(name, ok, detail = '') {
  results.push({ name, ok });
  console.log(`web-test: ${ok ? 'ok' : 'FAILED'}: ${name}${detail ? ` (${detail})` : ''}`);
}

// ---- Chromium

function launchChromium(profile) {
  const args = [
    '--headless', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    '--no-first-run', '--no-default-browser-check', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--disable-quic', '--disable-extensions', '--disable-default-apps', '--mute-audio',
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
    `--user-data-dir=${profile}`, '--remote-debugging-port=0', `--window-size=${phone.width},${phone.height}`,
    'about:blank',
  ];
  if (options.unlimited === 'yes') args.unshift('--disable-frame-rate-limit', '--disable-gpu-vsync');
  // Chromium's sandbox refuses to run as root; anywhere else it stays on.
  if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
  // Its own process group, so the renderer and GPU processes can be stopped with it.
  const child = spawn(options.chromium, args, { stdio: ['ignore', 'ignore', 'pipe'], detached: true });
  return new Promise((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error(`chromium did not start:\n${text}`)), timeoutMs);
    child.stderr.on('data', (chunk) => {
      text += chunk;
      const m = text.match(/DevTools listening on (ws:\/\/\S+)/);
      if (m) {
        clearTimeout(timer);
        resolve({ child, browserUrl: m[1] });
      }
    });
    child.on('exit', (code) => reject(new Error(`chromium exited with ${code}:\n${text}`)));
  });
}

// Stops the browser and every process it started, waiting for the group to be gone.
async function stopChromium(child) {
  const signalGroup = (signal) => { try { process.kill(-child.pid, signal); } catch { /* already gone */ } };
  const exited = child.exitCode !== null || child.signalCode !== null ? Promise.resolve()
    : new Promise((r) => child.once('exit', r));
  signalGroup('SIGTERM');
  await Promise.race([exited, sleep(3000)]);
  signalGroup('SIGKILL');
  for (let i = 0; i < 20; ++i) {
    try { process.kill(-child.pid, 0); } catch { return; }
    await sleep(100);
  }
}

// Enough of a WebSocket client for the DevTools endpoint on this machine: text messages, masked frames out,
// fragmented and long frames in; used only where Node has no WebSocket of its own.
class PlainWebSocket {
  constructor(url) {
    const u = new URL(url);
    this.socket = connect(Number(u.port), u.hostname);
    this.buffer = Buffer.alloc(0);
    this.parts = [];
    this.upgraded = false;
    this.socket.on('connect', () => {
      this.socket.write(`GET ${u.pathname}${u.search} HTTP/1.1\r\nHost: ${u.host}\r\nUpgrade: websocket\r\n` +
        `Connection: Upgrade\r\nSec-WebSocket-Key: ${randomBytes(16).toString('base64')}\r\n` +
        'Sec-WebSocket-Version: 13\r\n\r\n');
    });
    this.socket.on('error', () => this.onerror && this.onerror());
    this.socket.on('data', (chunk) => this.receive(chunk));
  }
  receive(chunk) {
    this.buffer = Buffer.concat([this.buffer, chunk]);
    if (!this.upgraded) {
      const end = this.buffer.indexOf('\r\n\r\n');
      if (end < 0) return;
      if (!/^HTTP\/1\.1 101/.test(this.buffer.subarray(0, end).toString())) return this.onerror && this.onerror();
      this.buffer = this.buffer.subarray(end + 4);
      this.upgraded = true;
      if (this.onopen) this.onopen();
    }
    for (;;) {
      if (this.buffer.length < 2) return;
      const fin = this.buffer[0] & 0x80, op = this.buffer[0] & 0x0f;
      let length = this.buffer[1] & 0x7f, at = 2;
      if (length === 126) {
        if (this.buffer.length < 4) return;
        length = this.buffer.readUInt16BE(2), at = 4;
      } else if (length === 127) {
        if (this.buffer.length < 10) return;
        length = Number(this.buffer.readBigUInt64BE(2)), at = 10;
      }
      if (this.buffer.length < at + length) return;
      const payload = this.buffer.subarray(at, at + length);
      this.buffer = this.buffer.subarray(at + length);
      if (op === 0x8) return this.socket.end();
      if (op === 0x9) { this.frame(0xa, payload); continue; }
      if (op !== 0x0 && op !== 0x1) continue;
      this.parts.push(payload);
      if (fin) {
        const data = Buffer.concat(this.parts).toString();
        this.parts = [];
        if (this.onmessage) this.onmessage({ data });
      }
    }
  }
  frame(op, payload) {
    const mask = randomBytes(4);
    const head = payload.length < 126 ? Buffer.from([0x80 | op, 0x80 | payload.length])
      : payload.length < 65536 ? Buffer.from([0x80 | op, 0x80 | 126, payload.length >> 8, payload.length & 255])
      : Buffer.concat([Buffer.from([0x80 | op, 0x80 | 127]), (() => {
        const b = Buffer.alloc(8); b.writeBigUInt64BE(BigInt(payload.length)); return b; })()]);
    const body = Buffer.from(payload);
    for (let i = 0; i < body.length; ++i) body[i] ^= mask[i & 3];
    this.socket.write(Buffer.concat([head, mask, body]));
  }
  send(text) { this.frame(0x1, Buffer.from(text)); }
  close() { this.socket.end(); }
}

class Session {
  constructor(url) {
    this.ws = typeof WebSocket === 'function' ? new WebSocket(url) : new PlainWebSocket(url);
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.ws.onmessage = (event) => {
      const msg = JSON.parse(event.data);
      if (msg.id && this.pending.has(msg.id)) {
        const { resolve, reject } = this.pending.get(msg.id);
        this.pending.delete(msg.id);
        if (msg.error) reject(new Error(`${msg.error.message} ${msg.error.data || ''}`));
        else resolve(msg.result);
      } else if (msg.method) {
        for (const l of this.listeners) l(msg.method, msg.params);
      }
    };
  }
  open() {
    return new Promise((resolve, reject) => {
      this.ws.onopen = resolve;
      this.ws.onerror = () => reject(new Error('cannot reach the DevTools endpoint'));
    });
  }
  send(method, params = {}) {
    const id = this.nextId++;
    this.ws.send(JSON.stringify({ id, method, params }));
    return new Promise((resolve, reject) => this.pending.set(id, { resolve, reject }));
  }
  on(listener) { this.listeners.push(listener); }
  close() { this.ws.close(); }
}

async function pageSession(browserUrl) {
  const port = new URL(browserUrl).port;
  for (let i = 0; i < 100; ++i) {
    const list = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
    const page = list.find((t) => t.type === 'page');
    if (page) {
      const s = new Session(page.webSocketDebuggerUrl);
      await s.open();
      return s;
    }
    await sleep(100);
  }
  throw new Error('chromium opened no page');
}

// ---- the page

class Page {
  constructor(session) {
    this.s = session;
    this.trace = [];       // the game's trace lines, parsed
    this.errors = [];      // console errors and uncaught exceptions
    this.log = [];         // every console line, for the log file
    this.view = phone;     // the emulated screen: taps are fractions of it
    this.responses = [];   // the page's downloads: { id, url, status, bytes } (bytes: over the wire, once done)
    session.on((method, p) => {
      if (method === 'Network.responseReceived') {
        this.responses.push({ id: p.requestId, url: p.response.url, status: p.response.status, bytes: null });
      } else if (method === 'Network.loadingFinished') {
        const r = this.responses.find((x) => x.id === p.requestId);
        if (r) r.bytes = p.encodedDataLength;
      }
      if (method === 'Runtime.consoleAPICalled') {
        const text = p.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || '')).join(' ');
        this.log.push(`[${p.type}] ${text}`);
        if (p.type === 'error' || p.type === 'assert') this.errors.push(text);
        else if (text.startsWith('{"frame":')) {
          try { this.trace.push(JSON.parse(text)); } catch { this.errors.push(`unreadable trace line: ${text}`); }
        }
      } else if (method === 'Runtime.exceptionThrown') {
        const d = p.exceptionDetails;
        const text = `uncaught: ${d.exception ? d.exception.description : d.text}`;
        this.log.push(text);
        this.errors.push(text);
      } else if (method === 'Log.entryAdded' && p.entry.level === 'error') {
        this.log.push(`[log] ${p.entry.text} ${p.entry.url || ''}`);
        this.errors.push(`${p.entry.text} ${p.entry.url || ''}`);
      }
    });
  }
  async setUp() {
    await this.s.send('Runtime.enable');
    await this.s.send('Log.enable');
    await this.s.send('Page.enable');
    await this.s.send('Network.enable');
    await this.s.send('Emulation.setDeviceMetricsOverride', phone);
    await this.s.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  }
  async eval(expression) {
    const r = await this.s.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
    if (r.exceptionDetails) throw new Error(`page: ${r.exceptionDetails.exception?.description || r.exceptionDetails.text}`);
    return r.result.value;
  }
  // Polls test() until it gives something; gives up on timeout or on a console error after the call began.
  async waitFor(test, ms = timeoutMs) {
    const end = Date.now() + ms;
    const errors = this.errors.length;
    while (Date.now() < end) {
      const found = test();
      if (found) return found;
      if (this.errors.length > errors) return null;
      await sleep(50);
    }
    return null;
  }
  async setView(view) {
    this.view = view;
    await this.s.send('Emulation.setDeviceMetricsOverride', view);
  }
  // Opens a page afresh: the trace, errors and downloads then start empty.
  async open(url) {
    this.trace = [];
    this.errors = [];
    this.responses = [];
    await this.s.send('Page.navigate', { url });
  }
  shown(name) {
    return this.trace.find((e) => e.event === 'screen' && e.name === name && e.shown === true);
  }
  lastSetting(key) {
    const found = this.trace.filter((e) => e.event === 'settings' && e.key === key);
    return found.length ? found[found.length - 1] : null;
  }
  // The canvas's drawing buffer against its CSS size.
  async canvasSize() {
    return this.eval(`(() => { const r = canvas.getBoundingClientRect();
      return { width: canvas.width, height: canvas.height, cssWidth: r.width, cssHeight: r.height,
               ratio: devicePixelRatio }; })()`);
  }
  screen(name) {
    return this.trace.find((e) => e.event === 'screen' && e.name === name && e.shown === false);
  }
  async touch(type, points) {
    await this.s.send('Input.dispatchTouchEvent', {
      type,
      touchPoints: points.map(([x, y], id) => ({ x: x * this.view.width, y: y * this.view.height, id, radiusX: 8,
        radiusY: 8 })),
    });
  }
  async tap(x, y) {
    await this.touch('touchStart', [[x, y]]);
    await sleep(60);
    await this.touch('touchEnd', []);
  }
  async screenshot(file) {
    const { data } = await this.s.send('Page.captureScreenshot', { format: 'png' });
    writeFileSync(file, Buffer.from(data, 'base64'));
    // The page reads its own screenshot back: how many distinct colours it has, on a coarse grid.
    return this.eval(`new Promise((done) => {
      const img = new Image();
      img.onload = () => {
        const c = document.createElement('canvas');
        c.width = img.width; c.height = img.height;
        const g = c.getContext('2d');
        g.drawImage(img, 0, 0);
        const px = g.getImageData(0, 0, c.width, c.height).data;
        const colours = new Set();
        for (let y = 0; y < c.height; y += 8) for (let x = 0; x < c.width; x += 8) {
          const i = (y * c.width + x) * 4;
          colours.add((px[i] >> 3) << 10 | (px[i + 1] >> 3) << 5 | (px[i + 2] >> 3));
        }
        done(colours.size);
      };
      img.src = 'data:image/png;base64,${data}';
    })`);
  }
}

// A thumb on the lower half: presses, circles as on the on-screen joystick, lets go, now and then taps.
// The first round's thumb is photographed mid-drag (web-touch.png): the joystick should sit under it.
async function play(page, seconds) {
  const end = Date.now() + seconds * 1000;
  let round = 0;
  while (Date.now() < end) {
    const cx = 0.5, cy = 0.75, r = 0.12;
    await page.touch('touchStart', [[cx, cy]]);
    for (let step = 0; step <= 24 && Date.now() < end; ++step) {
      const a = (step / 24) * 2 * Math.PI + round;
      await page.touch('touchMove', [[cx + r * Math.cos(a), cy + r * Math.sin(a) * 0.5]]);
      await sleep(40);
      if (round === 0 && step === 3) await page.screenshot(join(options.out, 'web-touch.png'));
    }
    await page.touch('touchEnd', []);
    await sleep(150);
    await page.tap(0.3 + 0.4 * Math.random(), 0.35 + 0.3 * Math.random());
    await sleep(150);
    ++round;
  }
}

// Starts that cannot run show a message with a way back, never a black page.
async function failedStarts(page) {
  const cases = [
    { args: ['--nonsense'], says: "unknown option '--nonsense'" },
    { args: ['--scene', '99'], says: "got '99'" },
    { args: ['--fps', '0'], says: '--fps' },
    { args: ['--help'], says: '--autoplay' },
  ];
  for (const c of cases) {
    await page.open(`${options.url}?${c.args.map((a) => `arg=${encodeURIComponent(a)}`).join('&')}`);
    let message = '';
    for (let i = 0; i < 300 && !message; ++i) {
      await sleep(50);
      message = await page.eval(`(() => { const p = document.getElementById('stopped');
        return p && p.classList.contains('shown') ? p.innerText : ''; })()`).catch(() => '');
    }
    check(`'${c.args.join(' ')}' shows a message with a way back`, message.includes(c.says) &&
      message.includes('Start again'), message ? message.replace(/\s+/g, ' ').slice(0, 160) : 'no message');
  }
  // The way back: the page without arguments.
  await page.eval(`document.getElementById('restart').click(); true`);
  await sleep(300);
  const url = await page.eval('location.href');
  check("the message's button reloads without arguments", !url.includes('arg='), url);
}

// --autoplay plays a whole level to its end in the page; a reload the moment a win is stored keeps it.
async function autoplayToTheEnd(page) {
  await page.setView(phone);
  await page.open(`${options.url}?arg=--autoplay&arg=--trace&arg=/dev/stdout`);
  const ended = await page.waitFor(() =>
    page.trace.find((e) => e.event === 'level' && e.flag === 'LevelEnded' && e.set === true), 120000);
  const won = page.trace.find((e) => e.event === 'level' && e.flag === 'LevelCompleted' && e.set === true);
  check('--autoplay plays a level to its end with no console error', !!ended && !page.errors.length,
    ended ? (won ? 'won' : 'lost') : page.errors.slice(0, 3).join(' | ') || 'the level did not end');
  if (!won) {
    check('a reload right after a win keeps it', false, 'the bot did not win, nothing to keep');
    return;
  }
  // The next level's number is stored in the frame that shows the win screen: reload at once.
  const stored = await page.waitFor(() => {
    const s = page.lastSetting('LevelNumber');
    return s && s.frame >= won.frame ? s : null;
  }, 5000);
  await page.s.send('Page.reload', {});
  page.trace = [];
  await page.waitFor(() => page.shown('StartScreen'));
  const file = await page.eval(`(() => { try { return Module.FS.readFile('/settings/settings.txt',
    { encoding: 'utf8' }); } catch (e) { return ''; } })()`);
  const kept = /LevelNumber\s*[:=]?\s*(\d+)/.exec(file);
  check('a reload right after a win keeps it', stored && kept && Number(kept[1]) === stored.value,
    `stored ${stored ? stored.value : 'nothing'}, after the reload ${kept ? kept[1] : JSON.stringify(file)}`);
}

// A phone on its side at load: a correct picture under the "turn your phone" screen, the game paused; turned
// upright, the game fills the screen at the capped pixel ratio.
async function landscape(page) {
  await page.setView(sideways);
  await page.open(`${options.url}?arg=--trace&arg=/dev/stdout`);
  await page.waitFor(() => page.shown('StartScreen'));
  await sleep(500);
  const side = await page.canvasSize();
  const turn = await page.eval(`(() => { const t = document.getElementById('turn');
    return { shown: getComputedStyle(t).display !== 'none', px: parseFloat(getComputedStyle(t.querySelector('p')).fontSize) }; })()`);
  await page.screenshot(join(options.out, 'web-landscape.png'));
  const fits = (c) => Math.abs(c.width - c.cssWidth * maxPixelRatio) <= 1 &&
    Math.abs(c.height - c.cssHeight * maxPixelRatio) <= 1;
  check('a landscape load draws the canvas at its size', fits(side),
    `${side.width} x ${side.height} for ${side.cssWidth} x ${side.cssHeight} CSS pixels at ratio ${side.ratio}`);
  check('a phone on its side says to turn it, in readable text, and pauses', turn.shown && turn.px >= 10 &&
    !!page.shown('PauseScreen'), `${JSON.stringify(turn)}, paused: ${!!page.shown('PauseScreen')}`);
  await page.setView(finePhone);
  await sleep(800);
  const upright = await page.canvasSize();
  const turnGone = await page.eval(`getComputedStyle(document.getElementById('turn')).display === 'none'`);
  await page.screenshot(join(options.out, 'web-upright.png'));
  check('turned upright the canvas fills the screen at a pixel ratio of at most 2', fits(upright) && turnGone &&
    upright.cssHeight === finePhone.height && !page.errors.length,
    `${upright.width} x ${upright.height} for ${upright.cssWidth} x ${upright.cssHeight} at ratio ${upright.ratio}`);
}

// FULLSCREEN does what its label says: on from the tap itself; a stored ON asks at the first tap after a
// reload, without an error; leaving fullscreen turns the label OFF.
async function fullscreen(page) {
  await page.setView(phone);
  await page.open(`${options.url}?arg=--trace&arg=/dev/stdout`);
  await page.waitFor(() => page.shown('StartScreen'));
  await sleep(300);
  const tapAt = async (point) => {
    const p = layoutPoint(page.view, point.dx, point.dy, point.fromBottom);
    await page.tap(p.x, p.y);
  };
  const isFullscreen = () => page.eval('!!document.fullscreenElement');
  await tapAt(settingsButton);
  await page.waitFor(() => page.shown('SettingsScreen'), 3000);
  await tapAt(fullscreenSwitch);
  await sleep(600);
  const on = await isFullscreen();
  const label = page.lastSetting('Fullscreen');
  check('one tap on FULLSCREEN goes fullscreen and the label says ON', on && label && label.value === 1,
    `fullscreen ${on}, stored ${JSON.stringify(label)}`);

  await page.s.send('Page.reload', {});
  page.trace = [];
  page.errors = [];
  await page.waitFor(() => page.shown('StartScreen'));
  await sleep(300);
  const beforeTap = await isFullscreen();
  await page.tap(0.04, 0.02);
  await sleep(600);
  const afterTap = await isFullscreen();
  const rewritten = page.lastSetting('Fullscreen');
  check('a stored ON goes fullscreen at the first tap after a reload, without an error',
    !beforeTap && afterTap && !rewritten && !page.errors.length,
    `before the tap ${beforeTap}, after ${afterTap}${rewritten ? `, stored ${rewritten.value}` : ''} ${page.errors.join(' | ')}`);

  await page.eval('document.exitFullscreen().then(() => true)');
  const off = await page.waitFor(() => {
    const s = page.lastSetting('Fullscreen');
    return s && s.value === 0 ? s : null;
  }, 3000);
  check('leaving fullscreen turns the label OFF', !!off);
}

async function main() {
  const profile = mkdtempSync(join(tmpdir(), 'wallclash-chromium-'));
  let chromium = null, session = null;
  try {
    const launched = await launchChromium(profile);
    chromium = launched.child;
    session = await pageSession(launched.browserUrl);
    const page = new Page(session);
    await page.setUp();
    const url = `${options.url}?arg=--trace&arg=/dev/stdout${options['max-ratio'] ? `&pixel-ratio=${options['max-ratio']}` : ''}`;

    // 1. The page loads, the level starts on its start screen.
    const loadStart = Date.now();
    await session.send('Page.navigate', { url });
    const firstWrite = await page.waitFor(() =>
      page.trace.find((e) => e.event === 'settings' && e.key === 'LevelNumber'));
    check('the page loads and the level starts without console errors', firstWrite && !page.errors.length,
      firstWrite ? `${Date.now() - loadStart} ms` : page.errors.join(' | ') || 'no LevelNumber in the trace');
    check('the first run stores LevelNumber 1 in the browser storage',
      firstWrite && firstWrite.value === 1 && firstWrite.saved === true, JSON.stringify(firstWrite || {}));
    const canvas = await page.eval(`({ width: canvas.width, height: canvas.height })`);
    const drawn = Math.min(phone.deviceScaleFactor, options['max-ratio'] || maxPixelRatio);
    const want = { width: Math.floor(phone.width * drawn), height: Math.floor(phone.height * drawn) };
    check('the canvas fills the portrait screen at the pixel ratio, at most the cap',
      canvas.width === want.width && canvas.height === want.height,
      `${canvas.width} x ${canvas.height} pixels, want ${want.width} x ${want.height}`);
    await sleep(1000);
    const startColours = await page.screenshot(join(options.out, 'web-start.png'));
    check('the start screen is drawn', startColours > 8, `${startColours} colours`);

    // 2. A tap on the start button starts the level.
    const playAt = layoutPoint(page.view, playButton.dx, playButton.dy, playButton.fromBottom);
    await page.tap(playAt.x, playAt.y);
    const started = await page.waitFor(() => page.screen('StartScreen') &&
      page.trace.find((e) => e.event === 'level' && e.flag === 'LevelStarted' && e.set === true), 5000);
    check('a tap on the start button starts the level', !!started);

    // 3. Ten seconds of play with touches; the frame rate is the page's animation frames.
    await page.eval(`window.wallclashFrames = 0;
      (function count() { window.wallclashFrames++; requestAnimationFrame(count); })(); true`);
    const playStart = Date.now();
    await play(page, options.seconds);
    const frames = await page.eval('window.wallclashFrames');
    const fps = frames / ((Date.now() - playStart) / 1000);
    const playColours = await page.screenshot(join(options.out, 'web-play.png'));
    check(`${options.seconds} s of play with touch and no console error`, !page.errors.length,
      page.errors.slice(0, 5).join(' | '));
    check('the canvas is not blank after play', playColours > 8, `${playColours} colours`);
    const lastFrame = page.trace.length ? page.trace[page.trace.length - 1].frame : 0;
    console.log(`web-test: ${fps.toFixed(1)} frames per second in headless Chromium ` +
      `(${phone.width} x ${phone.height} CSS pixels at ratio ${phone.deviceScaleFactor}, drawn at ${drawn}), ` +
      `last traced frame ${lastFrame}`);

    // 4. A hidden tab pauses the game (the page's visibility flips as when the player switches tabs): the shapes
    // that launch every second or two stop, and the screenshot shows the pause.
    await page.eval(`Object.defineProperty(document, 'hidden', { value: true, configurable: true });
      Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
      document.dispatchEvent(new Event('visibilitychange')); true`);
    // Trace lines reach us through the console a moment after their frame: count from once the last frames of
    // play have arrived.
    await sleep(500);
    const launchesBefore = page.trace.filter((e) => e.event === 'shape_launched').length;
    await sleep(3000);
    const launchesHidden = page.trace.filter((e) => e.event === 'shape_launched').length - launchesBefore;
    await page.screenshot(join(options.out, 'web-paused.png'));
    check('a hidden tab pauses the game', launchesBefore > 0 && launchesHidden === 0,
      `${launchesBefore} launches in play, ${launchesHidden} in 3 s hidden; see web-paused.png`);

    // 5. After a reload the level number comes from the browser storage: it is not stored again.
    const before = page.trace.length;
    const errorsBefore = page.errors.length;
    await session.send('Page.reload', { ignoreCache: true });
    const levelShown = await page.waitFor(() =>
      page.trace.slice(before).find((e) => e.event === 'screen' && e.name === 'StartScreen' && e.shown));
    await sleep(1500);
    const rewritten = page.trace.slice(before).find((e) => e.event === 'settings' && e.key === 'LevelNumber');
    check('a reload keeps the level number', !!levelShown && !rewritten && page.errors.length === errorsBefore,
      rewritten ? `stored again: ${JSON.stringify(rewritten)}` : levelShown ? '' : 'the level did not start again');

    // 6. The second visit downloads nothing unchanged (web-serve's ETag); the one progress bar ran to its end.
    const downloads = ['index.wasm', 'index.data', 'index.js'].map((name) =>
      page.responses.slice().reverse().find((r) => r.url.endsWith(`/${name}`)));
    await page.open(url);
    await page.waitFor(() => page.shown('StartScreen'));
    const again = ['index.wasm', 'index.data', 'index.js'].map((name) =>
      page.responses.find((r) => r.url.endsWith(`/${name}`)));
    // An unchanged file costs a 304's headers.
    check('a second visit downloads nothing unchanged', again.every((r) => r && r.bytes !== null && r.bytes < 2048),
      again.map((r) => (r ? `${r.url.split('/').pop()} ${r.bytes} bytes` : 'missing')).join(', '));
    const barWidth = await page.eval(`document.querySelector('#bar div').style.width`);
    check('the progress bar counts the whole download', parseFloat(barWidth) === 100 && downloads.every((r) => r),
      `bar at ${barWidth}`);

    await failedStarts(page);
    await autoplayToTheEnd(page);
    await landscape(page);
    await fullscreen(page);

    writeFileSync(join(options.out, 'web-console.log'), page.log.join('\n') + '\n');
    writeFileSync(join(options.out, 'web-fps.txt'), `${fps.toFixed(1)}\n`);
  } catch (e) {
    check('the browser test ran to its end', false, e.message);
  } finally {
    if (session) session.close();
    if (chromium) await stopChromium(chromium);
    // Chromium's helpers may still be flushing the profile for a moment; a leftover temporary folder is not a
    // failed test.
    try {
      rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
    } catch (e) {
      console.log(`web-test: left the browser profile behind (${e.code})`);
    }
  }
  const failed = results.filter((r) => !r.ok).length;
  console.log(`web-test: ${results.length - failed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

main();
