// Figures of the WebAssembly build in headless Chromium on SwiftShader (script/web-figures): the
// time to the first frame, and the time of a frame's work (the game's animation-frame callback:
// events, update and drawing commands) for a machine given by its link, running.
// Usage: node figures.js SITE_URL NAME=FRAGMENT...
'use strict';
const { launchChromium } = require('./chromium.js');

const kSeconds = 4; // of running, per machine
const [siteUrl, ...machines] = process.argv.slice(2);

// Times every animation-frame callback of the page.
function timeFrames() {
  window.fulcrixFrameTimes = [];
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => request((now) => {
    const start = performance.now();
    callback(now);
    window.fulcrixFrameTimes.push(performance.now() - start);
  });
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

(async () => {
  const browser = await launchChromium();
  const firstFrames = [];
  for (let i = 0; i < 3; ++i) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 1024, height: 768 });
    await page.evaluateOnNewDocument(timeFrames);
    await page.goto(siteUrl);
    await page.waitForFunction(() => window.fulcrixFrameTimes.length > 0, { polling: 'raf', timeout: 30000 });
    firstFrames.push(await page.evaluate(() => performance.now()));
    await context.close();
  }
  console.log(`first frame: ${median(firstFrames).toFixed(0)} ms after navigation (median of 3)`);

  for (const machine of machines) {
    const [name, fragment] = machine.split('=');
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 1024, height: 768 });
    await page.evaluateOnNewDocument(timeFrames);
    await page.goto(siteUrl + fragment);
    await page.waitForFunction(() => window.fulcrixFrameTimes.length > 10, { timeout: 30000 });
    await page.keyboard.press('Space');
    await page.evaluate(() => { window.fulcrixFrameTimes = []; });
    await new Promise((r) => setTimeout(r, kSeconds * 1000));
    const times = await page.evaluate(() => window.fulcrixFrameTimes);
    const mean = times.reduce((a, b) => a + b, 0) / times.length;
    console.log(`${name}: ${times.length} frames in ${kSeconds} s running; frame work median ` +
                `${median(times).toFixed(2)} ms, mean ${mean.toFixed(2)} ms`);
    await context.close();
  }
  await browser.close();
})();
