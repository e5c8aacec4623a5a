// The page on a phone, and its toolbar with a mouse: Debian's Chromium, headless, driven by
// puppeteer-core. The site is served from a folder of a host (/games/fulcrix/) by this file's own
// server on 127.0.0.1. A phone is an emulated touch screen, played with touch events alone; the
// desktop plays with the mouse and the toolbar. What the game did is read back from the link to
// the machine last started (the machine file's text), so every check is the game's own record.
// Any error in the browser's console fails the test that caused it, except the network's own
// while it is cut.
//
// Environment: FULCRIX_NATIVE (the native program, which scores a link), FULCRIX_SITE_DIR (the
// built site; default build/web/site), FULCRIX_PHONE_SCREENSHOT (where to write the README's
// picture of the page on a phone, optional: script/phone-screenshot).
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const zlib = require('node:zlib');
const { spawnSync } = require('node:child_process');
const { launchChromium } = require('./chromium.js');

const siteDir = process.env.FULCRIX_SITE_DIR || path.join(__dirname, '..', '..', 'build', 'web', 'site');
const native = process.env.FULCRIX_NATIVE;
const kFolder = '/games/fulcrix/';
const kPhoneAgent = 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
                    'Chrome/156.0.0.0 Mobile Safari/537.36';
const kUpright = { width: 390, height: 844, isMobile: true, hasTouch: true, isLandscape: false };
const kLying = { width: 844, height: 390, isMobile: true, hasTouch: true, isLandscape: true };
const kDesktop = { width: 1024, height: 768 };
// How far a part may lie from where it was drawn, world units: a pointer position is a whole
// pixel of the canvas, and a phone's canvas is about 6 pixels to the unit.
const kPixelSlack = 0.35;

// --- The host: the site in a folder, and a new version of it on demand -----------------------
const kTypes = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                 '.data': 'application/octet-stream', '.png': 'image/png',
                 '.webmanifest': 'application/manifest+json' };
let deploy = 1; // the site's version: a new one changes the page and the worker, as a build does
function servedFile(name) {
  let body = fs.readFileSync(path.join(siteDir, name));
  if (name === 'index.html') {
    body = body.toString().replace('<title>', `<meta name="deploy" content="${deploy}">\n<title>`);
  } else if (name === 'service-worker.js') {
    body = body.toString().replace(/const kSiteVersion = '([^']*)'/, `const kSiteVersion = '$1-${deploy}'`);
  }
  return body;
}
let hostDown = false; // the network cut: every request to the host fails
const server = http.createServer((request, response) => {
  if (hostDown) {
    request.socket.destroy();
    return;
  }
  const url = new URL(request.url, 'http://host');
  let name = url.pathname.startsWith(kFolder) ? url.pathname.slice(kFolder.length) : null;
  if (name === '') name = 'index.html';
  if (name === null || name.includes('/') || !fs.existsSync(path.join(siteDir, name))) {
    response.writeHead(404).end();
    return;
  }
  response.writeHead(200, { 'Content-Type': kTypes[path.extname(name)] || 'text/plain' });
  response.end(servedFile(name));
});
let siteUrl;

let browser;
test.before(async () => {
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  siteUrl = `http://127.0.0.1:${server.address().port}${kFolder}`;
  browser = await launchChromium();
});
test.after(async () => {
  await browser.close();
  server.close();
});

// --- Pages ---------------------------------------------------------------------------------
// A page of the game in a browser context of the test's own (its storage, its service worker).
// Errors in its console fail the test at its end, except the network's own when it is cut.
async function openGame(t, viewport, context) {
  if (!context) {
    context = await browser.createBrowserContext();
    t.after(() => context.close());
  }
  const page = await context.newPage();
  const errors = [];
  page.on('console', (m) => {
    if (m.type() === 'error' && !(hostDown && /ERR_INTERNET_DISCONNECTED|Failed to fetch|net::/.test(m.text()))) {
      errors.push(m.text());
    }
  });
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('dialog', (d) => { errors.push('dialog: ' + d.message()); d.dismiss(); });
  t.after(() => assert.deepStrictEqual(errors, [], 'errors in the browser console'));
  // The canvas counts the mouse events that a real mouse (or the browser's mouse events made up
  // from a touch) gives it: on a phone there must be none.
  await page.evaluateOnNewDocument(() => {
    window.realMouseEvents = 0;
    addEventListener('mousedown', (e) => { if (e.isTrusted && e.target.id === 'canvas') ++window.realMouseEvents; }, true);
  });
  if (viewport.hasTouch) {
    await page.emulate({ userAgent: kPhoneAgent, viewport });
  } else {
    await page.setViewport(viewport);
  }
  await page.goto(siteUrl);
  await waitForGame(page);
  return page;
}

async function waitForGame(page) {
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun, { timeout: 30000 });
  await frames(page, 5);
}

async function frames(page, count = 3) {
  for (let i = 0; i < count; ++i) {
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r())));
  }
}

// A world point (60 by 60 units over the canvas, y up) as a point of the window.
async function windowPoint(page, [x, y]) {
  const box = await page.$eval('#canvas', (c) => { const b = c.getBoundingClientRect(); return [b.left, b.top, b.width, b.height]; });
  return [box[0] + (x / 60) * box[2], box[1] + ((60 - y) / 60) * box[3]];
}

// --- Inputs: the same moves by touch and by the mouse --------------------------------------
async function buttonCentre(page, selector) {
  const box = await (await page.$(`#toolbar ${selector}`)).boundingBox();
  assert.ok(box, `${selector} is shown`);
  return [box.x + box.width / 2, box.y + box.height / 2];
}
const kButtons = {
  spring: '[data-tool="spring"]', engine: '[data-tool="engine"]', delete: '[data-tool="delete"]',
  start: '[data-action="start"]', rewind: '[data-action="rewind"]', clear: '[data-action="clear"]',
  undo: '[data-action="undo"]', redo: '[data-action="redo"]', link: '[data-action="link"]',
  nextLevel: '[data-action="next-level"]', gravity: '[data-action="gravity"]', tools: '#tools',
};

const touchInput = {
  name: 'touch',
  async drag(page, from, to) {
    const finger = await page.touchscreen.touchStart(...await windowPoint(page, from));
    const [x, y] = await windowPoint(page, to);
    await finger.move(x, y);
    await finger.end();
    await frames(page);
  },
  async touch(page, at) {
    await page.touchscreen.tap(...await windowPoint(page, at));
    await frames(page);
  },
  async press(page, button) {
    await page.touchscreen.tap(...await buttonCentre(page, kButtons[button]));
    await frames(page);
  },
  // A finger on the beam at from while the simulation runs, pulling it to to; a second finger
  // starts and stops the run.
  async pullWhileRunning(page, from, to, millis) {
    const finger = await page.touchscreen.touchStart(...await windowPoint(page, from));
    await frames(page);
    await this.press(page, 'start');
    const [x, y] = await windowPoint(page, to);
    await finger.move(x, y);
    await new Promise((r) => setTimeout(r, millis));
    await this.press(page, 'start');
    await finger.end();
    await frames(page);
  },
};

const mouseInput = {
  name: 'mouse',
  async drag(page, from, to) {
    await page.mouse.move(...await windowPoint(page, from));
    await page.mouse.down();
    const [x, y] = await windowPoint(page, to);
    await page.mouse.move(x, y, { steps: 4 });
    await page.mouse.up();
    await frames(page);
  },
  async touch(page, at) {
    await page.mouse.click(...await windowPoint(page, at));
    await frames(page);
  },
  async press(page, button) {
    await page.click(`#toolbar ${kButtons[button]}`);
    await frames(page);
  },
  // The button is held on the canvas: the run starts and stops with Space.
  async pullWhileRunning(page, from, to, millis) {
    await page.mouse.move(...await windowPoint(page, from));
    await page.mouse.down();
    await page.keyboard.press('Space');
    const [x, y] = await windowPoint(page, to);
    await page.mouse.move(x, y, { steps: 4 });
    await new Promise((r) => setTimeout(r, millis));
    await page.keyboard.press('Space');
    await page.mouse.up();
    await frames(page);
  },
};

// --- What the game did: the machine of the link ----------------------------------------------
async function linkOf(page, input) {
  await page.evaluate(() => { Module.fulcrixLastLink = null; });
  await input.press(page, 'link');
  await page.waitForFunction(() => Module.fulcrixLastLink, { timeout: 5000 });
  const link = await page.evaluate(() => Module.fulcrixLastLink);
  assert.strictEqual(await page.$eval('#notice', (e) => e.textContent), link, 'the link is shown');
  return link;
}

// The machine file's text of a link, decoded as the desktop decodes it, and its parts.
function machineOf(link) {
  const fragment = link.slice(link.indexOf('#') + 1);
  assert.match(fragment, /^1\.[A-Za-z0-9_-]+$/);
  const text = zlib.inflateRawSync(Buffer.from(fragment.slice(2), 'base64url')).toString();
  const beams = [...text.matchAll(/^beam \d+ (\S+) (\S+) (\S+) /gm)].map((m) => m.slice(1).map(Number));
  return {
    text,
    level: Number((text.match(/^level (\d+)$/m) || [0, 1])[1]),
    beams: beams.map(([mass, x, y]) => ({ mass, x, y })),
    springs: Number(text.match(/^springs (\d+)$/m)[1]),
    engines: Number(text.match(/^engines (\d+)$/m)[1]),
  };
}

// The machine as it stands: started (which keeps it) and linked; it runs a few frames, so that
// it moves, and stops.
async function machineNow(page, input) {
  await input.press(page, 'start');
  const machine = machineOf(await linkOf(page, input));
  await frames(page, 10);
  await input.press(page, 'start');
  return machine;
}

function assertBeam(beam, [mass, x, y], what) {
  const off = Math.max(Math.abs(beam.mass - mass), Math.abs(beam.x - x), Math.abs(beam.y - y));
  assert.ok(off < kPixelSlack, `${what}: ${JSON.stringify(beam)}, drawn as ${mass} kg at (${x}, ${y})`);
}

async function runState(page) {
  return page.evaluate(() => Module._fulcrixRunState());
}

// --- Each way to play: a phone upright, a phone lying, a desktop with the toolbar ------------
const kWays = [
  { name: 'a phone upright, by touch', viewport: kUpright, input: touchInput },
  { name: 'a phone lying, by touch', viewport: kLying, input: touchInput },
  { name: 'a desktop, by the mouse and the toolbar', viewport: kDesktop, input: mouseInput },
];

async function openToPlay(t, way) {
  const page = await openGame(t, way.viewport);
  const hidden = await page.evaluate(() => document.body.classList.contains('tools-off'));
  assert.strictEqual(hidden, !way.viewport.hasTouch, 'the toolbar is shown on a touch screen only');
  if (hidden) {
    await way.input.press(page, 'tools');
    assert.strictEqual(await page.evaluate(() => document.body.classList.contains('tools-off')), false);
  }
  return page;
}

for (const way of kWays) {
  test(`${way.name}: beams, a spring and an engine; start, link, undo, redo, rewind`, async (t) => {
    const page = await openToPlay(t, way);
    const { input } = way;
    await input.drag(page, [4, 10], [16, 10]);
    await input.drag(page, [5, 16], [15, 16]);
    // On a beam the pointer drags it, and draws nothing.
    await input.drag(page, [10, 16], [10, 25]);
    // A third beam, deleted by the armed tool.
    await input.drag(page, [5, 22], [15, 22]);
    await input.press(page, 'delete');
    await input.touch(page, [10, 22]);

    await input.press(page, 'engine');
    assert.strictEqual(await page.$eval(kButtons.engine, (b) => b.getAttribute('aria-pressed')), 'true');
    await input.touch(page, [12, 10]);
    assert.strictEqual(await page.$eval(kButtons.engine, (b) => b.getAttribute('aria-pressed')), 'false');

    await input.press(page, 'spring');
    await input.touch(page, [6, 10]);
    assert.match(await page.$eval(kButtons.spring, (b) => b.textContent), /2nd beam/);
    await input.touch(page, [6, 16]);
    assert.strictEqual(await page.$eval(kButtons.spring, (b) => b.getAttribute('aria-pressed')), 'false');
    if (process.env.FULCRIX_PHONE_SCREENSHOT && way.viewport === kUpright) {
      await frames(page, 5);
      await page.screenshot({ path: process.env.FULCRIX_PHONE_SCREENSHOT });
    }

    await input.press(page, 'start');
    assert.strictEqual(await runState(page), 1);
    await page.waitForFunction((s) => /Stop/.test(document.querySelector(s).textContent), {}, kButtons.start);
    const machine = machineOf(await linkOf(page, input));
    assert.strictEqual(machine.beams.length, 2, machine.text);
    assertBeam(machine.beams[0], [12, 10, 10], 'the first beam');
    assertBeam(machine.beams[1], [10, 10, 16], 'the second beam');
    assert.deepStrictEqual([machine.springs, machine.engines], [1, 1]);
    await frames(page, 10);
    await input.press(page, 'start');
    assert.strictEqual(await runState(page), 0);

    // Undo takes the spring off and redo puts it back, after a run as before it.
    await input.press(page, 'undo');
    assert.deepStrictEqual((await machineNow(page, input)).springs, 0);
    await input.press(page, 'redo');
    const redone = await machineNow(page, input);
    assert.deepStrictEqual([redone.springs, redone.engines], [1, 1]);
    // Rewind: the machine as it last started, which has moved since.
    await input.press(page, 'rewind');
    assert.strictEqual((await machineNow(page, input)).text, redone.text, 'rewound to the last start');

    if (way.viewport.hasTouch) {
      assert.strictEqual(await page.evaluate(() => window.realMouseEvents), 0, 'touch events only');
    }
  });

  test(`${way.name}: a level's kept solution, built again, wins; on to the next level, a beam pulled`, async (t) => {
    const page = await openToPlay(t, way);
    const { input } = way;
    // Level 2's solution (levels/solutions/02-mind-the-gap.recipe): a standing beam from
    // (10, 6.5) to (10, 26.5) with an engine in its middle.
    await input.press(page, 'nextLevel');
    await input.drag(page, [10, 6.5], [10, 26.5]);
    await input.press(page, 'engine');
    await input.touch(page, [10, 16.5]);
    await input.press(page, 'start');
    const link = await linkOf(page, input);
    const machine = machineOf(link);
    assert.strictEqual(machine.level, 2);
    assertBeam(machine.beams[0], [20, 10, 16.5], 'the beam');
    assert.strictEqual(machine.engines, 1);
    await page.waitForFunction(() => Module._fulcrixRunState() === 2, { timeout: 90000, polling: 500 });
    assert.ok(await page.$eval(kButtons.nextLevel, (b) => b.classList.contains('offered')), 'the next level offered');
    if (native) {
      const scored = spawnSync(native, ['--score', link]).stdout.toString();
      assert.match(scored, /^Score: /, `the desktop scores the link: ${scored}`);
    }
    await input.press(page, 'nextLevel');
    assert.strictEqual(await runState(page), 0);

    // In level 3, a beam held while the simulation runs follows the pointer up.
    await input.drag(page, [4, 10], [12, 10]);
    await input.pullWhileRunning(page, [8, 10], [8, 25], 1500);
    const pulled = await machineNow(page, input);
    assert.strictEqual(pulled.level, 3);
    assert.ok(pulled.beams[0].y > 15, `the held beam rose: ${JSON.stringify(pulled.beams[0])}`);
  });
}

test('a desktop: the toolbar stays shown; Tab reaches it; Return on a button presses it alone', async (t) => {
  const page = await openToPlay(t, kWays[2]);
  await page.reload();
  await waitForGame(page);
  assert.strictEqual(await page.evaluate(() => document.body.classList.contains('tools-off')), false,
                     'the toolbar shown again after a reload');
  await mouseInput.drag(page, [4, 10], [16, 10]);
  await page.focus('#canvas');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Tab');
  assert.strictEqual(await page.evaluate(() => document.activeElement.dataset.tool), 'engine');
  await page.keyboard.press('Enter');
  assert.strictEqual(await page.$eval(kButtons.engine, (b) => b.getAttribute('aria-pressed')), 'true');
  await mouseInput.touch(page, [12, 10]);
  const machine = await machineNow(page, mouseInput);
  assert.deepStrictEqual([machine.beams.length, machine.engines], [1, 1], machine.text);
});

// --- A phone's screen ---------------------------------------------------------------------
// The page's layout: what lies outside the window, the buttons' sizes and names.
async function layoutOf(page) {
  return page.evaluate(() => {
    const inside = (b) => b.left >= 0 && b.top >= 0 && b.right <= innerWidth + 0.5 && b.bottom <= innerHeight + 0.5;
    const canvas = document.getElementById('canvas');
    const buttons = [...document.querySelectorAll('#toolbar button')].map((b) => {
      const box = b.getBoundingClientRect();
      return { label: b.getAttribute('aria-label'), width: box.width, height: box.height, inside: inside(box) };
    });
    const c = canvas.getBoundingClientRect();
    return {
      scroll: [scrollX, scrollY, document.scrollingElement.scrollHeight - innerHeight],
      zoom: visualViewport.scale,
      canvasInside: inside(c),
      canvasOverToolbar: [...document.querySelectorAll('#toolbar button')].some((b) => {
        const r = b.getBoundingClientRect();
        return r.left < c.right && r.right > c.left && r.top < c.bottom && r.bottom > c.top;
      }),
      buffer: [canvas.width, canvas.height],
      box: [canvas.clientWidth, canvas.clientHeight],
      buttons,
    };
  });
}

test('a phone: the page fits upright and lying, never scrolls or zooms, and follows a turn', async (t) => {
  const page = await openGame(t, kLying);
  for (const viewport of [kLying, kUpright]) {
    await page.emulate({ userAgent: kPhoneAgent, viewport });
    await frames(page, 5);
    const layout = await layoutOf(page);
    const where = `${viewport.width} x ${viewport.height}`;
    assert.deepStrictEqual(layout.scroll, [0, 0, 0], `${where}: nothing to scroll`);
    assert.ok(layout.canvasInside && !layout.canvasOverToolbar, `${where}: the canvas beside the toolbar`);
    assert.deepStrictEqual(layout.buffer, layout.box, `${where}: the drawing buffer follows the canvas`);
    assert.ok(layout.box[0] * layout.box[1] > 0.7 * viewport.width * viewport.height, `${where}: the canvas ${layout.box}`);
    for (const button of layout.buttons) {
      assert.ok(button.width >= 44 && button.height >= 44 && button.inside, `${where}: ${JSON.stringify(button)}`);
      assert.ok(button.label, 'a button has a name');
    }
  }

  // After the turn the pointer maps onto the new buffer: a beam lands where it was drawn.
  await touchInput.drag(page, [4, 20], [14, 20]);
  const turned = await machineNow(page, touchInput);
  assert.strictEqual(turned.beams.length, 1, 'a beam drawn after the turn');
  assertBeam(turned.beams[0], [10, 9, 20], 'a beam drawn after the turn');

  // Swipes and a pinch, on the canvas and on the toolbar, move nothing.
  const toolbar = await buttonCentre(page, kButtons.undo);
  const [cx, cy] = await windowPoint(page, [45, 45]);
  for (const [x, y] of [[cx, cy], toolbar]) {
    const a = await page.touchscreen.touchStart(x - 20, y);
    const b = await page.touchscreen.touchStart(x + 20, y);
    await a.move(x - 120, y - 200);
    await b.move(x + 120, y + 200);
    await a.end();
    await b.end();
    await page.touchscreen.touchStart(x, y).then(async (f) => { await f.move(x, y - 300); await f.end(); });
  }
  await frames(page, 5);
  const after = await layoutOf(page);
  assert.deepStrictEqual(after.scroll, [0, 0, 0], 'nothing scrolled');
  assert.strictEqual(after.zoom, 1, 'nothing zoomed');
  assert.strictEqual(await page.evaluate(() => String(getSelection())), '', 'nothing selected');
});

test('a phone: a second finger while drawing is ignored', async (t) => {
  const page = await openGame(t, kUpright);
  const first = await page.touchscreen.touchStart(...await windowPoint(page, [4, 10]));
  const second = await page.touchscreen.touchStart(...await windowPoint(page, [10, 20]));
  await second.move(...await windowPoint(page, [14, 24]));
  await first.move(...await windowPoint(page, [16, 10]));
  await second.end();
  await first.end();
  await frames(page);
  const machine = await machineNow(page, touchInput);
  assert.strictEqual(machine.beams.length, 1, machine.text);
  assertBeam(machine.beams[0], [12, 10, 10], 'the first finger\'s beam');
});

test('a phone: Gravity switches gravity off for the touch in the build zone', async (t) => {
  const page = await openGame(t, kUpright);
  await touchInput.drag(page, [4, 10], [16, 10]);
  await touchInput.press(page, 'gravity');
  await touchInput.press(page, 'start');
  await new Promise((r) => setTimeout(r, 1000));
  await touchInput.press(page, 'start');
  const floating = await machineNow(page, touchInput);
  assertBeam(floating.beams[0], [12, 10, 10], 'a beam without gravity');
});

// --- Offline, and a new version ------------------------------------------------------------
async function deployOf(page) {
  return page.$eval('meta[name="deploy"]', (m) => Number(m.content));
}

async function workerCaches(page) {
  return page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    return (await caches.keys()).filter((name) => name.startsWith('fulcrix-'));
  });
}

test('a phone: after one visit the game plays offline, and a new version replaces the old', async (t) => {
  deploy = 1;
  const context = await browser.createBrowserContext();
  t.after(() => context.close());
  const page = await openGame(t, kUpright, context);
  await page.waitForFunction(() => navigator.serviceWorker.controller, { timeout: 20000 });
  const [first] = await workerCaches(page);
  assert.match(first, /-1$/);
  // The manifest, from the folder: its icons are the game's, of the sizes it says.
  const icons = await page.evaluate(async () => {
    const manifest = await (await fetch(document.querySelector('link[rel="manifest"]').href)).json();
    return Promise.all(manifest.icons.map(async (icon) => {
      const image = new Image();
      image.src = new URL(icon.src, document.baseURI).href;
      await image.decode();
      return [icon.sizes, `${image.naturalWidth}x${image.naturalHeight}`, manifest.start_url];
    }));
  });
  assert.deepStrictEqual(icons, [['192x192', '192x192', './'], ['512x512', '512x512', './']]);

  // A new version on the host: the next visit shows it, and its worker keeps it alone.
  deploy = 2;
  await page.reload();
  await waitForGame(page);
  assert.strictEqual(await deployOf(page), 2, 'the new page, not the kept one');
  await page.waitForFunction(async () => {
    const names = (await caches.keys()).filter((name) => name.startsWith('fulcrix-'));
    return names.length === 1 && names[0].endsWith('-2');
  }, { timeout: 20000, polling: 200 });

  // The network cut, for the page and for its worker (which the browser's offline mode leaves
  // online): the page comes from the worker's cache and plays.
  await page.setOfflineMode(true);
  hostDown = true;
  t.after(() => { hostDown = false; });
  await page.reload();
  await waitForGame(page);
  assert.strictEqual(await deployOf(page), 2, 'the last version seen, offline');
  await touchInput.drag(page, [4, 10], [16, 10]);
  const machine = await machineNow(page, touchInput);
  assert.strictEqual(machine.beams.length, 1);
  assertBeam(machine.beams[0], [12, 10, 10], 'a beam drawn offline');
});
