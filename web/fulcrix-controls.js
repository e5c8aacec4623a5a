// The toolbar and the touch screen: a finger plays as the left button does, and the toolbar sends
// what the keys and the right button send. Nothing here is a tool of its own: every input reaches
// the game as the SDL event a key or a button makes, through emscripten's SDL (mouse events on the
// canvas) or the game's key queue (Module._fulcrixPushKeyEvent), so the game's rules apply alone.
//
// A tool that needs a beam (engine, delete, the spring's two ends) is armed by its button and
// applied by the next touch or click on the canvas: the pointer moves there, then the key is
// pressed, or for a spring the right button goes down at the first touch and up at the second.
// One finger plays at a time; a second finger on the canvas is ignored until the first lifts.
'use strict';

(() => {
  // SDL 1.2's key symbols of the keys the toolbar sends.
  const Sdlk = {
    Return: 13, Space: 32, B: 98, G: 103, L: 108, R: 114, Y: 121, Z: 122, Delete: 127,
    PageUp: 280, PageDown: 281, LeftCtrl: 306,
  };
  // The DOM's mouse buttons, which emscripten's SDL passes on as SDL's 1 (left) and 3 (right).
  const kLeft = 0;
  const kRight = 2;
  // The run's states, as Module._fulcrixRunState tells them.
  const kRunning = 1;
  const kFinished = 2;
  // Where the page keeps whether the toolbar is shown.
  const kToolbarSetting = 'fulcrix-toolbar';

  const canvas = document.getElementById('canvas');
  const toolbar = document.getElementById('toolbar');
  const toolsSwitch = document.getElementById('tools');
  const startButton = toolbar.querySelector('[data-action="start"]');
  const nextLevelButton = toolbar.querySelector('[data-action="next-level"]');

  // --- Inputs, through the same path as the mouse and the keys ------------------------------
  let sending = false; // true while the page's own mouse event is on its way to SDL
  function sendMouse(type, button, x, y) {
    sending = true;
    try {
      canvas.dispatchEvent(new MouseEvent(type, {
        bubbles: true, cancelable: true, view: window, button, clientX: x, clientY: y,
      }));
    } finally {
      sending = false;
    }
  }
  function ready() { return typeof Module !== 'undefined' && Module.calledRun; }
  function pressKey(key) {
    if (!ready()) return;
    Module._fulcrixPushKeyEvent(key, 1);
    Module._fulcrixPushKeyEvent(key, 0);
  }
  // A key with a modifier held around it (Ctrl+Z).
  function pressWith(modifier, key) {
    if (!ready()) return;
    Module._fulcrixPushKeyEvent(modifier, 1);
    pressKey(key);
    Module._fulcrixPushKeyEvent(modifier, 0);
  }

  // The armed tools that a key applies at the pointer: [modifier or null, key]. A tool of the same
  // kind (the engine that turns the other way, once the game has its key) is one more line here
  // and one more button in index.html.
  const kKeyTools = {
    engine: [null, Sdlk.B],
    delete: [null, Sdlk.Delete],
  };

  // --- The armed tool ------------------------------------------------------------------------
  // null, 'engine', 'delete', 'spring' (its first end) or 'spring-end' (the right button is down).
  let armed = null;
  function arm(tool) {
    armed = tool;
    for (const button of toolbar.querySelectorAll('[data-tool]')) {
      const tool = button.dataset.tool;
      const on = armed === tool || (armed === 'spring-end' && tool === 'spring');
      button.setAttribute('aria-pressed', String(on));
    }
    const spring = toolbar.querySelector('[data-tool="spring"]');
    spring.lastChild.textContent = armed === 'spring-end' ? '2nd beam' : 'Spring';
  }
  // A spring whose first end is down and whose second never came: its right button goes up
  // outside the build zone (the window's top left corner), which ends the spring as the game does
  // for any release there.
  function dropSpring() {
    if (armed === 'spring-end') {
      const box = canvas.getBoundingClientRect();
      sendMouse('mouseup', kRight, box.left, box.top);
    }
  }
  // The armed tool, at the point (x, y) of the window where the touch or the click came.
  function applyArmed(x, y) {
    sendMouse('mousemove', kLeft, x, y);
    if (armed === 'spring') {
      sendMouse('mousedown', kRight, x, y);
      arm('spring-end');
    } else if (armed === 'spring-end') {
      sendMouse('mouseup', kRight, x, y);
      arm(null);
    } else {
      const [modifier, key] = kKeyTools[armed];
      if (modifier === null) pressKey(key); else pressWith(modifier, key);
      arm(null);
    }
  }

  // --- Touch: one finger --------------------------------------------------------------------
  let finger = null; // { id, x, y, drawing }: the finger that plays
  function touchOf(event) {
    if (finger === null) return null;
    for (const touch of event.changedTouches) {
      if (touch.identifier === finger.id) return touch;
    }
    return null;
  }
  function onTouch(event) {
    if (event.target !== canvas) return;
    // The canvas's touches are the game's alone: no scrolling, no zoom, no mouse events made up
    // by the browser, and emscripten's SDL does not see them (it would press the left button for
    // every finger).
    event.preventDefault();
    event.stopPropagation();
    if (event.type === 'touchstart') {
      if (finger !== null) return;
      const touch = event.changedTouches[0];
      finger = { id: touch.identifier, x: touch.clientX, y: touch.clientY, drawing: false };
      if (armed) {
        applyArmed(finger.x, finger.y);
      } else {
        sendMouse('mousemove', kLeft, finger.x, finger.y);
        sendMouse('mousedown', kLeft, finger.x, finger.y);
        finger.drawing = true;
      }
      return;
    }
    const touch = touchOf(event);
    if (!touch) return;
    finger.x = touch.clientX;
    finger.y = touch.clientY;
    if (event.type === 'touchmove') {
      sendMouse('mousemove', kLeft, finger.x, finger.y);
      return;
    }
    // touchend, touchcancel: the left button goes up where the finger left.
    if (finger.drawing) sendMouse('mouseup', kLeft, finger.x, finger.y);
    finger = null;
  }
  for (const type of ['touchstart', 'touchmove', 'touchend', 'touchcancel']) {
    window.addEventListener(type, onTouch, { capture: true, passive: false });
  }

  // --- The mouse: an armed tool takes the next click on the canvas --------------------------
  window.addEventListener('mousedown', (event) => {
    if (sending || event.target !== canvas || !armed || event.button !== kLeft) return;
    event.preventDefault();
    event.stopPropagation();
    applyArmed(event.clientX, event.clientY);
  }, true);
  // SDL lets every held button go when the pointer leaves the canvas: a spring's end with it.
  canvas.addEventListener('mouseout', () => { if (armed === 'spring-end') arm(null); });

  // --- The buttons --------------------------------------------------------------------------
  let runState = 0;
  const actions = {
    gravity: () => pressKey(Sdlk.G),
    start: () => pressKey(Sdlk.Space),
    rewind: () => pressKey(Sdlk.R),
    clear: () => pressKey(Sdlk.Return),
    undo: () => pressWith(Sdlk.LeftCtrl, Sdlk.Z),
    redo: () => pressWith(Sdlk.LeftCtrl, Sdlk.Y),
    link: () => pressKey(Sdlk.L),
    'previous-level': () => pressKey(Sdlk.PageUp),
    // After a win, Return first: the keys' way on to the next level (PageDown waits for Return).
    'next-level': () => {
      if (runState === kFinished) pressKey(Sdlk.Return);
      pressKey(Sdlk.PageDown);
    },
  };
  function activate(button, byPointer) {
    if (button === toolsSwitch) {
      showToolbar(document.body.classList.contains('tools-off'));
    } else if (button.dataset.tool) {
      const tool = button.dataset.tool;
      const wasArmed = armed === tool || (armed === 'spring-end' && tool === 'spring');
      dropSpring();
      arm(wasArmed ? null : tool);
    } else {
      dropSpring();
      arm(null);
      actions[button.dataset.action]();
    }
    // A click or a tap hands the keys back to the game; a button reached with the keyboard
    // keeps them.
    if (byPointer) canvas.focus({ preventScroll: true });
  }
  toolbar.addEventListener('click', (event) => {
    const button = event.target.closest('button');
    if (button) activate(button, event.detail > 0);
  });
  // A finger lifted on the button it went down on presses it, even while another finger holds a
  // beam on the canvas (the browser makes no click of a touch among several): so a beam held by
  // one finger is carried into the run that another starts.
  const buttonTouches = new Map(); // touch identifier -> the button it went down on
  toolbar.addEventListener('touchstart', (event) => {
    for (const touch of event.changedTouches) {
      const button = touch.target.closest && touch.target.closest('button');
      if (button) buttonTouches.set(touch.identifier, button);
    }
  });
  for (const type of ['touchend', 'touchcancel']) {
    toolbar.addEventListener(type, (event) => {
      for (const touch of event.changedTouches) {
        const button = buttonTouches.get(touch.identifier);
        buttonTouches.delete(touch.identifier);
        const under = document.elementFromPoint(touch.clientX, touch.clientY);
        if (type === 'touchend' && button && under && under.closest('button') === button) {
          event.preventDefault(); // no click after it
          activate(button, true);
        }
      }
    });
  }
  // Return and Space on a focused button press that button; every other key reaches the game.
  // (emscripten's SDL listens to the whole document and would take these two as well.)
  for (const type of ['keydown', 'keypress', 'keyup']) {
    toolbar.addEventListener(type, (event) => {
      if (event.key === 'Enter' || event.key === ' ') event.stopPropagation();
    });
  }
  // Tab moves between the canvas and the buttons: the game has no use for it, and SDL would keep
  // the browser from moving the focus.
  for (const type of ['keydown', 'keyup']) {
    window.addEventListener(type, (event) => { if (event.key === 'Tab') event.stopPropagation(); }, true);
  }

  // The start button says what it will do; the next level is offered after a win. Read at every
  // animation frame, as the game draws.
  function showRunState() {
    if (ready()) {
      runState = Module._fulcrixRunState();
      const running = runState === kRunning;
      startButton.querySelector('.icon').textContent = running ? '⏸' : '▶';
      startButton.querySelector('.label').textContent = running ? 'Stop' : 'Start';
      nextLevelButton.classList.toggle('offered', runState === kFinished);
    }
    requestAnimationFrame(showRunState);
  }
  requestAnimationFrame(showRunState);

  // --- Shown or hidden ----------------------------------------------------------------------
  // Shown on a touch screen, hidden with a mouse, until the player says otherwise.
  function showToolbar(on) {
    document.body.classList.toggle('tools-off', !on);
    toolsSwitch.setAttribute('aria-expanded', String(on));
    try { localStorage.setItem(kToolbarSetting, on ? 'shown' : 'hidden'); } catch (e) { /* private */ }
  }
  let kept = null;
  try { kept = localStorage.getItem(kToolbarSetting); } catch (e) { /* private mode */ }
  const touchScreen = navigator.maxTouchPoints > 0 || matchMedia('(pointer: coarse)').matches;
  document.body.classList.toggle('tools-off', kept ? kept === 'hidden' : !touchScreen);
  toolsSwitch.setAttribute('aria-expanded',
                           String(!document.body.classList.contains('tools-off')));
})();
