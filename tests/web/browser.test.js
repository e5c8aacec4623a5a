// The WebAssembly build in a real browser: Debian's Chromium, headless, WebGL on SwiftShader,
// driven by puppeteer-core. Each test opens the page served from build/web/site and plays it
// with the mouse and keys; any error in the browser's console fails the test that caused it.
//
// Environment: FULCRIX_SITE_URL (the served site), FULCRIX_NATIVE (the native program, for the
// headless score), FULCRIX_SCREENSHOT (where to write the README's screenshot, optional).
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const { launchChromium } = require('./chromium.js');

const siteUrl = process.env.FULCRIX_SITE_URL;
const native = process.env.FULCRIX_NATIVE;
const kWidth = 1024;
const kHeight = 768;
// Colours as the scene blends them over the sky, 0..255, and how far a pixel may stray.
const kSky = [128, 128, 255];
const kBuildZone = [97, 97, 224];
const kGoalZone = [143, 97, 179];
const kTolerance = 12;

let browser;
test.before(async () => {
  browser = await launchChromium();
});
test.after(async () => { await browser.close(); });

const sessions = new Map();
// A page of the game, with its console watched. A test's pages share a storage of their own (a
// browser context), apart from other tests'; fresh gives the page a new one, as another browser
// would be. Errors in any of a test's pages fail it at its end. page.consoleLines holds every line
// of the page's console, the game's log among them.
async function openGame(t, url = siteUrl, { size = { width: kWidth, height: kHeight }, fresh = false } = {}) {
  let session = sessions.get(t);
  if (!session) {
    session = { contexts: [], errors: [] };
    sessions.set(t, session);
    t.after(async () => {
      for (const context of session.contexts) await context.close();
      assert.deepStrictEqual(session.errors, [], 'errors in the browser console');
    });
  }
  if (fresh || session.contexts.length === 0) session.contexts.push(await browser.createBrowserContext());
  const page = await session.contexts[session.contexts.length - 1].newPage();
  const errors = session.errors;
  page.consoleLines = [];
  page.on('console', (m) => {
    page.consoleLines.push(m.text());
    if (m.type() === 'error') errors.push(m.text());
  });
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('dialog', (d) => { errors.push('dialog: ' + d.message()); d.dismiss(); });
  await page.setViewport(size);
  await page.goto(url);
  await waitForFrames(page);
  return page;
}

// Waits until the game has drawn a few frames after its start.
async function waitForFrames(page, frames = 5) {
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun, { timeout: 20000 });
  for (let i = 0; i < frames; ++i) {
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r())));
  }
}

// The page's pixels, as [r, g, b] at a world point (60 by 60 units over the window, y up).
async function pixelsAt(page, points) {
  const shot = await page.screenshot({ encoding: 'base64' });
  return page.evaluate(async (shot, points) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + shot;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    return points.map(([x, y]) => {
      const px = Math.floor((x / 60) * image.width);
      const py = Math.floor(((60 - y) / 60) * image.height);
      return Array.from(context.getImageData(px, py, 1, 1).data.slice(0, 3));
    });
  }, shot, points);
}

function near(actual, expected) {
  return actual.every((v, i) => Math.abs(v - expected[i]) <= kTolerance);
}

function toWindow(page, [x, y]) {
  const { width, height } = page.viewport();
  return [(x / 60) * width, ((60 - y) / 60) * height];
}

async function drag(page, button, from, to) {
  const [x0, y0] = toWindow(page, from);
  const [x1, y1] = toWindow(page, to);
  await page.mouse.move(x0, y0);
  await page.mouse.down({ button });
  await page.mouse.move(x1, y1, { steps: 4 });
  await page.mouse.up({ button });
}

async function press(page, key, frames = 3) {
  await page.keyboard.press(key);
  await waitForFrames(page, frames);
}

// The machine of the tests: two beams in the build zone, an engine on the lower, a spring
// between them.
async function buildMachine(page) {
  await drag(page, 'left', [4, 10], [16, 10]);
  await drag(page, 'left', [5, 16], [15, 16]);
  await page.mouse.move(...toWindow(page, [12, 10]));
  await press(page, 'b');
  await drag(page, 'right', [6, 10], [6, 16]);
  await waitForFrames(page);
}

// The machine text of a link, decoded as the desktop decodes it.
function machineOfLink(link) {
  const fragment = link.slice(link.indexOf('#') + 1);
  assert.match(fragment, /^1\.[A-Za-z0-9_-]+$/);
  const packed = Buffer.from(fragment.slice(2), 'base64url');
  return zlib.inflateRawSync(packed).toString();
}

async function linkOf(page) {
  await page.evaluate(() => { Module.fulcrixLastLink = null; });
  await press(page, 'l');
  await page.waitForFunction(() => Module.fulcrixLastLink, { timeout: 5000 });
  return page.evaluate(() => Module.fulcrixLastLink);
}

test('the first frame shows the sky, both zones, the ground and the text', async (t) => {
  const page = await openGame(t);
  const [sky, build, goal, ground, help] = await pixelsAt(page, [[30, 25], [10, 15], [49, 15], [30, 1.5], [1, 1]]);
  assert.ok(near(sky, kSky), `sky ${sky}`);
  assert.ok(near(build, kBuildZone), `build zone ${build}`);
  assert.ok(near(goal, kGoalZone), `goal zone ${goal}`);
  assert.ok(!near(ground, kSky) && ground[0] > ground[2], `ground ${ground}`);
  // The help lines: white ink along their rows, at the left.
  const rows = [];
  for (let x = 0.5; x < 20; x += 0.1) rows.push([x, 55.8], [x, 52.8], [x, 50.8], [x, 48.8]);
  const white = (await pixelsAt(page, rows)).filter((p) => p.every((v) => v > 230));
  assert.ok(white.length > 40, `help text: ${white.length} white pixels`);
  if (process.env.FULCRIX_SCREENSHOT) {
    await buildMachine(page);
    await page.mouse.move(...toWindow(page, [30, 20]));
    await waitForFrames(page);
    await page.screenshot({ path: process.env.FULCRIX_SCREENSHOT });
  }
});

test('mouse and B build a machine; Space runs it, R rewinds it, a reload keeps it', async (t) => {
  const page = await openGame(t);
  await buildMachine(page);
  const beamPoints = [[10, 10], [10, 16], [12, 10]];
  const built = await pixelsAt(page, beamPoints);
  built.forEach((p) => assert.ok(!near(p, kBuildZone), `a part of the machine at ${p}`));
  // The engine's red hub: a few pixels across, around the axle.
  const around = [];
  for (let dx = -0.2; dx <= 0.2001; dx += 0.05) {
    for (let dy = -0.2; dy <= 0.2001; dy += 0.05) around.push([12 + dx, 10 + dy]);
  }
  const hub = (await pixelsAt(page, around)).filter((p) => p[0] > p[1] + 40 && p[0] > p[2] + 40);
  assert.ok(hub.length > 0, 'the engine\'s red hub is drawn around its axle');

  await press(page, 'Space', 30); // runs: the machine falls and the time counts
  const link = await linkOf(page);
  const machine = machineOfLink(link);
  assert.match(machine, /^Fulcrix machine 1\n/);
  assert.match(machine, /\nbeams 2\nsprings 1\nengines 1\n/);
  const timeRow = [];
  for (let x = 26; x < 36; x += 0.05) timeRow.push([x, 58.8]);
  const timeBefore = await pixelsAt(page, timeRow);
  await waitForFrames(page, 20);
  assert.notDeepStrictEqual(await pixelsAt(page, timeRow), timeBefore, 'the time line counts');

  await press(page, 'Space');
  await press(page, 'r', 5);
  assert.deepStrictEqual(await pixelsAt(page, beamPoints), built, 'R rebuilds the machine');

  await page.waitForFunction(async () => {
    const db = await new Promise((r) => { const o = indexedDB.open('fulcrix', 1); o.onsuccess = () => r(o.result); });
    return new Promise((r) => { const g = db.transaction('files').objectStore('files').get('machine.txt'); g.onsuccess = () => r(!!g.result); });
  }, { timeout: 5000 });
  await page.reload();
  await waitForFrames(page);
  await press(page, 'r', 5);
  assert.deepStrictEqual(await pixelsAt(page, beamPoints), built, 'R after a reload');
  assert.strictEqual(machineOfLink(await linkOf(page)), machine, 'the same machine after a reload');
});

test('a link opens its machine; a bad link starts an empty game with one line', async (t) => {
  const maker = await openGame(t);
  await buildMachine(maker);
  const points = [[10, 10], [10, 16], [12, 10]];
  const built = await pixelsAt(maker, points);
  await press(maker, 'Space');
  await press(maker, 'Space');
  await press(maker, 'r');
  const link = await linkOf(maker);
  assert.ok(link.startsWith(siteUrl.split('#')[0]), link);
  const whole = spawnSync(native, ['--score', link, '--digest']);
  const fragment = spawnSync(native, ['--score', link.slice(link.indexOf('#')), '--digest']);
  assert.match(whole.stdout.toString(), /^(Goal not reached|Score: )/);
  assert.strictEqual(whole.stdout.toString(), fragment.stdout.toString());

  // In another browser, whose storage holds no machine of its own.
  const opened = await openGame(t, link, { fresh: true });
  await waitForFrames(opened, 5);
  assert.deepStrictEqual(await pixelsAt(opened, points), built, 'the link\'s machine, in Editing');

  for (const [fragment, words] of [['#1.AAAA', 'damaged'], ['#7.abc', 'version'], ['#1.' + 'A'.repeat(20), 'damaged']]) {
    const bad = await openGame(t, siteUrl + fragment);
    const notice = await bad.$eval('#notice', (e) => e.textContent);
    assert.match(notice, new RegExp('^No machine from this link: .*' + words), notice);
    const [build] = await pixelsAt(bad, [[10, 10]]);
    assert.ok(near(build, kBuildZone), `an empty machine: ${build}`);
  }
});

test('the canvas follows a resize of the window', async (t) => {
  const page = await openGame(t);
  await page.setViewport({ width: 640, height: 480 });
  await waitForFrames(page);
  const size = await page.$eval('#canvas', (c) => [c.clientWidth, c.clientHeight]);
  assert.deepStrictEqual(size, [640, 480]);
  const [sky, build, goal] = await pixelsAt(page, [[30, 25], [10, 15], [49, 15]]);
  assert.ok(near(sky, kSky) && near(build, kBuildZone) && near(goal, kGoalZone), `${sky} ${build} ${goal}`);
});

// The banner's words, read by tesseract from a screenshot of its row alone: the line under it (a
// new best on the level) stays out of the picture.
async function bannerText(page) {
  const { width, height } = page.viewport();
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'fulcrix-')), 'banner.png');
  await page.screenshot({ path: file, clip: { x: 0, y: (30 / 60) * height, width, height: (2.2 / 60) * height } });
  return spawnSync('tesseract', [file, 'stdout', '--psm', '7']).stdout.toString().trim();
}

test('a machine built in the page reaches the goal with the score that --score gives', async (t) => {
  const page = await openGame(t);
  // One beam 8 units long with an engine in its middle: it rolls into the goal.
  await drag(page, 'left', [6, 8], [14, 8]);
  await page.mouse.move(...toWindow(page, [10, 8]));
  await press(page, 'b');
  await press(page, 'Space');
  const link = await linkOf(page);
  const headless = spawnSync(native, ['--score', link]).stdout.toString();
  const score = headless.match(/^Score: (\S+)\n/);
  assert.ok(score, headless);
  let banner = '';
  for (let i = 0; i < 60 && !banner.includes('Press Return'); ++i) {
    await new Promise((r) => setTimeout(r, 500));
    banner = await bannerText(page);
  }
  assert.match(banner, /Press Return to restart/, banner);
  assert.strictEqual(banner.match(/Score: ([0-9.e+-]+)/)[1], score[1], `${banner} / ${headless}`);
});

// The machine a link opens, as the game keeps it when it starts: Space, then L.
async function startedMachine(page) {
  await press(page, 'Space');
  return machineOfLink(await linkOf(page));
}

test('a link made by the native program opens its machine; L shows its link on the notice line', async (t) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'fulcrix-'));
  const file = path.join(dir, 'machine.txt');
  // Two beams over the goal zone, an engine on the lower, a spring between them.
  fs.writeFileSync(file, 'Fulcrix machine 1\nweight 14\ncost 156\nbeams 2\nsprings 1\nengines 1\n' +
    'beam 0 8 49 33 0 0 0 0 -4 -1 -4 1 4 1 4 -1\nbeam 1 6 49 36 0 0 0 0 -3 -1 -3 1 3 1 3 -1\n' +
    'engine 0 0 0 -400 3.1415927 1\nspring 0 1 900 4 3 1 0 1 0\nend\n');
  const made = spawnSync(native, ['--link', file]);
  assert.strictEqual(made.status, 0, made.stderr.toString());
  const fragment = made.stdout.toString().trim();
  const page = await openGame(t, siteUrl + fragment, { fresh: true });
  const [upper, lower] = await pixelsAt(page, [[49, 36], [47, 33]]);
  assert.ok(!near(upper, kGoalZone) && !near(lower, kGoalZone), `the beams: ${upper} ${lower}`);
  assert.strictEqual(await startedMachine(page), machineOfLink(fragment), 'the native link\'s machine');
  const link = await page.evaluate(() => Module.fulcrixLastLink);
  assert.strictEqual(await page.$eval('#notice', (e) => e.textContent), link, 'L\'s notice');
});

// A kept file's text in the page's storage, or null.
function storedText(page, name) {
  return page.evaluate(async (name) => {
    const db = await new Promise((r) => { const o = indexedDB.open('fulcrix', 1); o.onsuccess = () => r(o.result); });
    const bytes = await new Promise((r) => { const g = db.transaction('files').objectStore('files').get(name); g.onsuccess = () => r(g.result); });
    db.close();
    return bytes ? new TextDecoder().decode(bytes) : null;
  }, name);
}

test('Ctrl+Z undoes; PageDown switches the level, which progress.txt keeps across a reload; a damaged one gives one line and the first level', async (t) => {
  const page = await openGame(t);
  await drag(page, 'left', [4, 10], [16, 10]);
  await waitForFrames(page);
  assert.ok(!near((await pixelsAt(page, [[10, 10]]))[0], kBuildZone), 'a beam');
  await page.keyboard.down('Control');
  await page.keyboard.press('z');
  await page.keyboard.up('Control');
  await waitForFrames(page, 3);
  assert.ok(near((await pixelsAt(page, [[10, 10]]))[0], kBuildZone), 'the beam undone');

  // The pit of level 2 lies where level 1 has its floor.
  const pit = [[30, 3]];
  assert.ok(!near((await pixelsAt(page, pit))[0], kSky), 'level 1: the floor');
  await press(page, 'PageDown');
  assert.ok(near((await pixelsAt(page, pit))[0], kSky), 'level 2: the pit');
  await page.waitForFunction(async () => {
    const db = await new Promise((r) => { const o = indexedDB.open('fulcrix', 1); o.onsuccess = () => r(o.result); });
    return new Promise((r) => { const g = db.transaction('files').objectStore('files').get('progress.txt'); g.onsuccess = () => r(!!g.result); });
  }, { timeout: 5000 });
  assert.match(await storedText(page, 'progress.txt'), /\nlevel 2\n/);
  await page.reload();
  await waitForFrames(page);
  assert.ok(near((await pixelsAt(page, pit))[0], kSky), 'level 2 after a reload');

  await page.evaluate(async () => {
    const db = await new Promise((r) => { const o = indexedDB.open('fulcrix', 1); o.onsuccess = () => r(o.result); });
    await new Promise((r) => {
      const tx = db.transaction('files', 'readwrite');
      tx.objectStore('files').put(new TextEncoder().encode('Fulcrix progress 1\nlevel two\n'), 'progress.txt');
      tx.oncomplete = () => r();
    });
    db.close();
  });
  page.consoleLines.length = 0;
  await page.reload();
  await waitForFrames(page);
  const lines = page.consoleLines.filter((l) => l.includes('progress'));
  assert.strictEqual(lines.length, 1, lines.join('\n'));
  assert.match(lines[0], /Cannot read the progress: progress\.txt:2: .*; starting from the first level with no best scores$/);
  assert.ok(!near((await pixelsAt(page, pit))[0], kSky), 'level 1 after a damaged progress.txt');
});
