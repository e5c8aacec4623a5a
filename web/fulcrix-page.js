// The page around the game: its window size as config.cfg and the drawing buffer that follows the
// canvas's size, the kept machine in IndexedDB, the machine in the address's fragment, the game's
// boxes as dialogs, the notice line, and the service worker that keeps the site for offline play.
// The toolbar and the touch screen are web/fulcrix-controls.js.
'use strict';

// The machine link's format: "#" + version + "." + base64url(deflate-raw(machine file)).
const kLinkVersion = '1';
// The largest machine a link may carry, bytes, after decompression (a machine file's limit,
// 8 MiB), and the longest fragment read: the base64url of a little more, as the game's own
// decoder has it (game/MachineLink.h).
const kMaxMachineBytes = 8 << 20;
const kMaxLinkChars = Math.floor(kMaxMachineBytes / 3) * 4 + 1024;
// How long the notice line shows a link, milliseconds.
const kNoticeMillis = 8000;
// How often the kept machine is compared with the stored one, milliseconds.
const kKeepCheckMillis = 250;
const kMachineFile = 'machine.txt';
// The files the game keeps between visits: the machine last started and the levels' progress.
const kKeptFiles = [kMachineFile, 'progress.txt'];

const notice = document.getElementById('notice');
let noticeTimer = null;
function showNotice(text, millis) {
  notice.textContent = text;
  clearTimeout(noticeTimer);
  if (millis) noticeTimer = setTimeout(() => { notice.textContent = ''; }, millis);
}

// --- IndexedDB: one store, one record per kept file -------------------------------------------
function openStore() {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open('fulcrix', 1);
    request.onupgradeneeded = () => request.result.createObjectStore('files');
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}
async function storedFile(name) {
  const db = await openStore();
  return new Promise((resolve, reject) => {
    const get = db.transaction('files').objectStore('files').get(name);
    get.onsuccess = () => { db.close(); resolve(get.result); };
    get.onerror = () => { db.close(); reject(get.error); };
  });
}
async function storeFile(name, bytes) {
  const db = await openStore();
  return new Promise((resolve, reject) => {
    const tx = db.transaction('files', 'readwrite');
    tx.objectStore('files').put(bytes, name);
    tx.oncomplete = () => { db.close(); resolve(); };
    tx.onerror = () => { db.close(); reject(tx.error); };
  });
}

// --- The link ------------------------------------------------------------------------------
function fromBase64Url(text) {
  if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1) return null;
  const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}
async function streamBytes(stream, limit) {
  const reader = stream.getReader();
  const parts = [];
  let size = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    size += value.length;
    if (size > limit) { reader.cancel(); return null; }
    parts.push(value);
  }
  const bytes = new Uint8Array(size);
  let at = 0;
  for (const part of parts) { bytes.set(part, at); at += part.length; }
  return bytes;
}
// The machine file's text of a fragment, or throws an Error saying what is wrong with it.
async function decodeLink(fragment) {
  if (fragment.length > kMaxLinkChars) throw new Error('the link is too long');
  const dot = fragment.indexOf('.');
  if (dot < 0) throw new Error('the link holds no machine');
  const version = fragment.slice(0, dot);
  if (version !== kLinkVersion) {
    throw new Error('the link is of version ' + JSON.stringify(version.slice(0, 16)) +
                    ', this game reads version ' + kLinkVersion);
  }
  const packed = fromBase64Url(fragment.slice(dot + 1));
  if (packed === null) throw new Error('the link is damaged: not base64url');
  let data;
  try {
    data = await streamBytes(
        new Blob([packed]).stream().pipeThrough(new DecompressionStream('deflate-raw')),
        kMaxMachineBytes);
  } catch (e) {
    throw new Error('the link is damaged or cut short');
  }
  if (data === null) throw new Error('the machine in the link is too large');
  return new TextDecoder().decode(data);
}

// --- The game's side ---------------------------------------------------------------------------
const keptStamps = {}; // each kept file's last change that is in IndexedDB
// A file's last change, or null when it is not there.
function stampOf(name) {
  try {
    const stat = FS.stat(name);
    return stat.mtime.getTime() + ':' + stat.size;
  } catch (e) {
    return null;
  }
}
function keepFiles() {
  for (const name of kKeptFiles) {
    const stamp = stampOf(name);
    if (stamp === null || stamp === keptStamps[name]) continue;
    let bytes;
    try { bytes = FS.readFile(name); } catch (e) { continue; }
    keptStamps[name] = stamp;
    storeFile(name, bytes).catch((e) => console.warn('Cannot keep ' + name + ': ' + e));
  }
}

// The canvas's drawing buffer follows its box (a resized window, a turned phone, the toolbar shown
// or hidden): emscripten's SDL resizes it and sends the game SDL_VIDEORESIZE.
function fitCanvas() {
  const canvas = Module.canvas;
  const width = canvas.clientWidth;
  const height = canvas.clientHeight;
  if (width > 0 && height > 0 && (width !== canvas.width || height !== canvas.height)) {
    Module.setCanvasSize(width, height);
  }
}

// The site's files, kept by the service worker: the game opens offline after one visit. Its
// address is relative, so it keeps the folder the page is served from.
if ('serviceWorker' in navigator) {
  window.addEventListener('load', () => {
    navigator.serviceWorker.register('service-worker.js')
        .catch((e) => console.warn('No offline play: ' + e));
  });
}

let linkMachine = null; // the text of the machine that the address carries
var Module = {
  canvas: document.getElementById('canvas'),
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  preRun: [() => {
    // The window's size plays the part of the settings file.
    const canvas = Module.canvas;
    FS.writeFile('config.cfg', 'ScreenWidth: ' + canvas.clientWidth + '\nScreenHeight: ' +
                               canvas.clientHeight + '\nFullscreen: 0\n');
    addRunDependency('fulcrix-files');
    (async () => {
      try {
        for (const name of kKeptFiles) {
          const kept = await storedFile(name);
          if (kept) {
            FS.writeFile(name, kept);
            keptStamps[name] = stampOf(name); // already kept: not written back unchanged
          }
        }
      } catch (e) {
        console.warn('Cannot read the kept files: ' + e);
      }
      const fragment = decodeURIComponent(location.hash.slice(1));
      if (fragment) {
        try {
          linkMachine = await decodeLink(fragment);
          FS.writeFile(kMachineFile, linkMachine);
          delete keptStamps[kMachineFile]; // the link's machine is kept in its place
        } catch (e) {
          showNotice('No machine from this link: ' + e.message + '.', 0);
        }
      }
      removeRunDependency('fulcrix-files');
    })();
  }],
  postRun: [() => {
    setInterval(keepFiles, kKeepCheckMillis);
    document.addEventListener('visibilitychange', keepFiles);
    new ResizeObserver(fitCanvas).observe(Module.canvas);
  }],
  onRuntimeInitialized: () => {
    // A machine from the link is rebuilt as R would rebuild it, once the game has started.
    if (linkMachine !== null) {
      requestAnimationFrame(() => Module._fulcrixPushKey(114 /* r */));
    }
  },
  // The game's boxes: the same caption, text and answers, as the browser's own dialogs.
  fulcrixDialog: (caption, text, buttons) => {
    if (buttons.length === 1) {
      window.alert(caption + '\n\n' + text);
      return 'OK';
    }
    const answer = window.prompt(caption + '\n\n' + text + '\n\nAbort, Retry or Ignore?', 'Abort');
    const chosen = buttons.find((b) => answer && b.toLowerCase() === answer.trim().toLowerCase());
    return chosen || 'Abort';
  },
  fulcrixEnded: () => {
    keepFiles();
    showNotice('The game has ended. Reload the page to play again.', 0);
  },
  // L: the link to the machine last started, on the clipboard and on the notice line. The game
  // makes the fragment, with the same deflate as the desktop, so the link is the desktop's.
  fulcrixShareLink: (fragment) => {
    const link = location.href.split('#')[0] + fragment;
    Module.fulcrixLastLink = link;
    showNotice(link, kNoticeMillis);
    if (navigator.clipboard) {
      navigator.clipboard.writeText(link).catch(() => {});
    }
  },
  onAbort: () => {
    showNotice('The game has ended after an error. Reload the page to play again.', 0);
  },
};
