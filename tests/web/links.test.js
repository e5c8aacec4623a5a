// The page's link decoder (decodeLink in web/fulcrix-page.js) in Chromium, against the table of
// links that the desktop program and the one for node are held to (tests/support/links.tsv): for
// each link the page refuses with the table's words, or decodes it. And the page's L gives the
// desktop's link for the same machine.
//
// Environment: FULCRIX_SITE_URL (the served site), FULCRIX_NATIVE (the desktop program).
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { launchChromium } = require('./chromium.js');

const siteUrl = process.env.FULCRIX_SITE_URL;
const native = process.env.FULCRIX_NATIVE;

// The table's rows: { kind, link, programs, page }, {C*N} expanded to N copies of C.
function linkTable() {
  const text = fs.readFileSync(path.join(__dirname, '..', 'support', 'links.tsv'), 'utf8');
  return text.split('\n').filter((line) => line && !line.startsWith('#')).map((line) => {
    const [kind, link, programs, page] = line.split('\t');
    const expanded = link.replace(/\{(.)\*(\d+)\}/, (_, c, n) => c.repeat(Number(n)));
    return { kind, link: expanded, programs, page };
  });
}

let browser;
test.before(async () => {
  browser = await launchChromium();
});
test.after(async () => { await browser.close(); });

async function openPage() {
  const page = await browser.newPage();
  await page.goto(siteUrl);
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun,
                             { timeout: 20000 });
  return page;
}

test('the page refuses or decodes every link of the table as the table says', async () => {
  const rows = linkTable().filter((row) => row.page !== '-');
  assert.ok(rows.length >= 10);
  const page = await openPage();
  for (const row of rows) {
    // The fragment, as the page takes it from its address: after the "#".
    const fragment = row.link.slice(row.link.indexOf('#') + 1);
    const said = await page.evaluate(async (fragment) => {
      try {
        await decodeLink(fragment);
        return 'decodes';
      } catch (e) {
        return e.message;
      }
    }, fragment);
    assert.strictEqual(said, row.page, row.kind);
  }
  await page.close();
});

test("the page's L gives the desktop's link of the same machine", async () => {
  const page = await openPage();
  // A machine of one beam, started, then L.
  const { width, height } = page.viewport();
  const at = (x, y) => [(x / 60) * width, ((60 - y) / 60) * height];
  await page.mouse.move(...at(4, 20));
  await page.mouse.down();
  await page.mouse.move(...at(14, 20), { steps: 4 });
  await page.mouse.up();
  await page.keyboard.press('Space');
  await page.keyboard.press('l');
  await page.waitForFunction(() => Module.fulcrixLastLink, { timeout: 10000 });
  const link = await page.evaluate(() => Module.fulcrixLastLink);
  const machine = await page.evaluate(() => FS.readFile('machine.txt', { encoding: 'utf8' }));
  await page.close();

  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'fulcrix-links-'));
  try {
    fs.writeFileSync(path.join(dir, 'machine.txt'), machine);
    const run = spawnSync(native, ['--link', 'machine.txt'], { cwd: dir, encoding: 'utf8' });
    assert.strictEqual(run.status, 0, run.stderr);
    assert.strictEqual(link.slice(link.indexOf('#')), run.stdout.trim());
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
