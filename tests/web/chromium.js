// The browser of the web tests and figures: Debian's Chromium (or FULCRIX_CHROMIUM), headless,
// drawing WebGL with SwiftShader, driven by puppeteer-core.
'use strict';
const puppeteer = require('puppeteer-core');

function launchChromium() {
  return puppeteer.launch({
    executablePath: process.env.FULCRIX_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
  });
}

module.exports = { launchChromium };
