// Opens a page of the web edition in Debian's Firefox ESR, headless, through
// WebDriver BiDi, the protocol Firefox itself serves (no driver program, no
// browser download): a second engine beside chromium, with nothing of the
// user's profile.
//
//   const tab = await openFirefox('build/web/index.html?banc=4242');
//   await tab.waitFor(() => document.body.dataset.pret === '1');
//   const text = await tab.evaluate(id => document.getElementById(id).textContent, 'tours');
//   await tab.press('ArrowRight');  await tab.press('m', { control: true });
//   await tab.close();
//
// evaluate() runs a function in the page with one JSON argument and returns
// its JSON result. Set ARDEMIX_FIREFOX to try another Firefox build.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import WebSocket from 'ws';

export const firefoxPath = process.env.ARDEMIX_FIREFOX ?? '/usr/bin/firefox-esr';

// WebDriver's codes for the keys the tests press.
const KEYS = {
  ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015',
  PageUp: '\uE00E', PageDown: '\uE00F', End: '\uE010', Home: '\uE011', Control: '\uE009',
};

// The browser's own traffic (updates, telemetry, safe browsing) stays off:
// the tests run where there is no network.
const PREFERENCES = {
  'app.update.disabledForTesting': true,
  'browser.safebrowsing.malware.enabled': false,
  'browser.safebrowsing.phishing.enabled': false,
  'browser.safebrowsing.downloads.enabled': false,
  'datareporting.policy.dataSubmissionEnabled': false,
  'toolkit.telemetry.reportingpolicy.firstRun': false,
  'network.captive-portal-service.enabled': false,
  'network.connectivity-service.enabled': false,
  'extensions.update.enabled': false,
};

function addressOf(fileUrlOrPath) {
  if (/^[a-z][a-z0-9+.-]*:/i.test(fileUrlOrPath)) return fileUrlOrPath;
  const [file, query = ''] = fileUrlOrPath.split('?');
  return pathToFileURL(path.resolve(file)).href + (query ? `?${query}` : '');
}

// Starts Firefox and resolves with the address of its BiDi server.
function start(profile) {
  const firefox = spawn(firefoxPath, ['--headless', '--no-remote', '--profile', profile, '--remote-debugging-port=0', 'about:blank'], {
    stdio: ['ignore', 'ignore', 'pipe'],
    env: { ...process.env, HOME: profile, MOZ_CRASHREPORTER_DISABLE: '1' },
  });
  let said = '';
  const address = new Promise((resolve, reject) => {
    firefox.stderr.on('data', chunk => {
      said += chunk;
      const found = /WebDriver BiDi listening on (ws:\/\/\S+)/.exec(said);
      if (found) resolve(found[1]);
    });
    firefox.on('error', reject);
    firefox.on('exit', code => reject(new Error(`${firefoxPath} ended (${code}) before serving WebDriver BiDi:\n${said}`)));
  });
  return { firefox, address };
}

export async function openFirefox(fileUrlOrPath, { viewport = { width: 1366, height: 768 } } = {}) {
  const profile = mkdtempSync(path.join(tmpdir(), 'ardemix-firefox-'));
  writeFileSync(path.join(profile, 'user.js'),
    Object.entries(PREFERENCES).map(([k, v]) => `user_pref(${JSON.stringify(k)}, ${JSON.stringify(v)});\n`).join(''));
  const { firefox, address } = start(profile);
  let socket = null;
  const close = async () => {
    socket?.close();
    if (firefox.exitCode === null) {
      const ended = new Promise(resolve => firefox.once('exit', resolve));
      firefox.kill();
      await ended;
    }
    rmSync(profile, { recursive: true, force: true });
  };
  try {
    socket = new WebSocket(`${await address}/session`);
    await new Promise((resolve, reject) => {
      socket.once('open', resolve);
      socket.once('error', reject);
    });
    let next = 0;
    const waiting = new Map();
    socket.on('message', data => {
      const message = JSON.parse(String(data));
      const pending = waiting.get(message.id);
      if (!pending) return;
      waiting.delete(message.id);
      if (message.type === 'error') pending.reject(new Error(`${message.error}: ${message.message}`));
      else pending.resolve(message.result);
    });
    const send = (method, params = {}) => new Promise((resolve, reject) => {
      next += 1;
      waiting.set(next, { resolve, reject });
      socket.send(JSON.stringify({ id: next, method, params }));
    });

    await send('session.new', { capabilities: {} });
    // What the page logs (errors, warnings, its console), as a developer's console shows it.
    const logs = [];
    socket.on('message', data => {
      const message = JSON.parse(String(data));
      if (message.type === 'event' && message.method === 'log.entryAdded')
        logs.push({ context: message.params.source?.context, level: message.params.level, text: message.params.text ?? '' });
    });
    await send('session.subscribe', { events: ['log.entryAdded'] });
    const { contexts } = await send('browsingContext.getTree', {});
    await send('browsingContext.setViewport', { context: contexts[0].context, viewport });

    /** The commands for the tab `context`. */
    const tabIn = context => ({
      async goto(address) {
        await send('browsingContext.navigate', { context, url: addressOf(address), wait: 'complete' });
      },
      async reload() {
        await send('browsingContext.reload', { context, wait: 'complete' });
      },
      async setViewport(size) {
        await send('browsingContext.setViewport', { context, viewport: size });
      },
      /** Runs `fn(arg)` in the page (awaited); its result through JSON. */
      async evaluate(fn, arg = null) {
        const expression = `(async () => JSON.stringify(await (${fn})(${JSON.stringify(arg)})) ?? 'null')()`;
        const outcome = await send('script.evaluate', { expression, target: { context }, awaitPromise: true, resultOwnership: 'none' });
        if (outcome.type === 'exception') throw new Error(`in the page: ${outcome.exceptionDetails.text}`);
        return JSON.parse(outcome.result.value);
      },
      /** Waits until `fn(arg)` is true in the page: states, never a time. */
      async waitFor(fn, arg = null, limitMs = 180_000) {
        const end = Date.now() + limitMs;
        while (!(await this.evaluate(fn, arg))) {
          if (Date.now() > end) throw new Error(`still false after ${limitMs} ms: ${fn}`);
          await new Promise(resolve => setTimeout(resolve, 50));
        }
      },
      /** Presses a key (a name of KEYS or one character), with Control when asked. */
      async press(key, { control = false } = {}) {
        const value = KEYS[key] ?? key;
        const keys = control ? [KEYS.Control, value] : [value];
        const actions = [...keys.map(k => ({ type: 'keyDown', value: k })), ...keys.reverse().map(k => ({ type: 'keyUp', value: k }))];
        await send('input.performActions', { context, actions: [{ type: 'key', id: 'clavier', actions }] });
      },
      /**
       * Moves a pointer ('mouse' or 'touch') through `steps`, WebDriver's
       * pointer actions in the viewport's pixels: { type: 'pointerMove', x, y },
       * { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }, { type: 'pause', duration }.
       */
      async pointer(steps, pointerType = 'mouse') {
        const actions = steps.map(step => (step.type === 'pointerMove' ? { ...step, x: Math.round(step.x), y: Math.round(step.y) } : step));
        await send('input.performActions', { context, actions: [{ type: 'pointer', id: pointerType, parameters: { pointerType }, actions }] });
        await send('input.releaseActions', { context });
      },
      /** What the page logged since it opened: { level, text } each. */
      logs: () => logs.filter(entry => entry.context === context).map(({ level, text }) => ({ level, text })),
      /** A second tab of the same browser (same storage), opened at `address`; its close() closes it alone. */
      async newTab(address) {
        const { context: other } = await send('browsingContext.create', { type: 'tab' });
        await send('browsingContext.setViewport', { context: other, viewport });
        const second = { ...tabIn(other), close: () => send('browsingContext.close', { context: other }) };
        await second.goto(address);
        return second;
      },
      /** Chooses files in the file input `selector`, as the file dialog does. */
      async setFiles(selector, files) {
        const found = await send('script.evaluate', {
          expression: `document.querySelector(${JSON.stringify(selector)})`, target: { context }, awaitPromise: false, resultOwnership: 'root',
        });
        await send('input.setFiles', { context, element: { sharedId: found.result.sharedId }, files });
      },
      close,
    });
    const tab = tabIn(contexts[0].context);
    await tab.goto(fileUrlOrPath);
    return tab;
  } catch (error) {
    await close();
    throw error;
  }
}
