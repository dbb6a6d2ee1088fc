// The browser build in a real browser: node tests/web/browser_test.mjs <build/web>
// Serves the page on 127.0.0.1, opens it in headless Chromium, sees the home screen in the
// canvas's pixels, touches CLASSIC, sees the first run's hint name the controls of the device
// used last, taps through a run to the result screen, reloads and finds
// the coins earned kept, steps the focus with the keys and a made-up gamepad and starts a run
// with them, loses the WebGL context and sees the page say so and come back by reloading, and
// fails on any console error. Prints the first home frame's time.
import { existsSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { Browser, findChromium, readPng, serve, sleep, until } from './browser.mjs';

const root = resolve(process.argv[2] || 'build/web');
const FIRST_FRAME_BUDGET_MS = 2000;
const WIDTH = 1280;
const HEIGHT = 800;

function fail(message) {
  console.error(`web test: ${message}`);
  process.exit(1);
}

const missing = ['index.html', 'highrise.js', 'highrise.wasm', 'highrise.data']
  .filter((f) => !existsSync(join(root, f)));
if (missing.length > 0) {
  fail(`the web build is missing ${missing.join(', ')} in ${root}: ` +
       'run scripts/web-deps (the toolchain), then scripts/web --build-only');
}
const chromium = findChromium();
if (!chromium) fail('Chromium is not installed: run scripts/web-deps (Debian package chromium)');

const server = await serve(root);
const browser = await Browser.launch(chromium);
const problems = [];
browser.on((method, params) => {
  if (method === 'Runtime.consoleAPICalled' && (params.type === 'error' || params.type === 'assert')) {
    problems.push('console: ' + params.args.map((a) => a.value ?? a.description).join(' '));
  } else if (method === 'Runtime.exceptionThrown') {
    const d = params.exceptionDetails;
    problems.push('exception: ' + (d.exception?.description || d.text));
  } else if (method === 'Log.entryAdded' && params.entry.level === 'error') {
    problems.push('browser: ' + params.entry.text + (params.entry.url ? ` (${params.entry.url})` : ''));
  }
});

const report = async () => JSON.parse(await browser.evaluate('Module.UTF8ToString(Module._hr_web_report())'));
const locate = async (text) => JSON.parse(await browser.evaluate(
  `Module.ccall('hr_web_locate', 'string', ['string'], [${JSON.stringify(text)}])`));
const click = async ({ x, y }) => {
  await browser.page('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y });
  await browser.page('Input.dispatchMouseEvent', { type: 'mousePressed', x, y, button: 'left', clickCount: 1 });
  await sleep(50);
  await browser.page('Input.dispatchMouseEvent', { type: 'mouseReleased', x, y, button: 'left', clickCount: 1 });
};
const tap = async ({ x, y }) => {
  await browser.page('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
  await sleep(40);
  await browser.page('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
};
// A key goes down and up; `modifiers` as CDP counts them (8 is Shift, 2 Ctrl).
const KEYS = { ArrowUp: 38, ArrowDown: 40, ArrowLeft: 37, ArrowRight: 39, Tab: 9, Enter: 13,
               Escape: 27, KeyA: 65 };
const press = async (code, modifiers = 0) => {
  const key = code === 'KeyA' ? 'a' : code;
  const common = { code, key, windowsVirtualKeyCode: KEYS[code], modifiers };
  await browser.page('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...common });
  await sleep(30);
  await browser.page('Input.dispatchKeyEvent', { type: 'keyUp', ...common });
};
const focusIs = (name, what) => until(async () => (await report()).focus === name, 5000,
                                      `${what} to focus ${name}`);
// A gamepad of the browser's standard layout, seen through navigator.getGamepads: Chromium
// has none to offer headless, and the game reads nothing else of it.
const PAD = `window.testPad = { id: 'test pad', index: 0, connected: true, mapping: 'standard',
    timestamp: 0, axes: [0, 0, 0, 0],
    buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })) };
  window.testPads = [window.testPad];
  navigator.getGamepads = () => window.testPads;
  window.testPadEvent = (type) => {
    const e = new Event(type);
    Object.defineProperty(e, 'gamepad', { value: window.testPad });
    window.dispatchEvent(e);
  };`;
const padButton = (i, pressed) => browser.evaluate(
  `window.testPad.buttons[${i}] = { pressed: ${pressed}, value: ${pressed ? 1 : 0} }`);
const padAxis = (i, value) => browser.evaluate(`window.testPad.axes[${i}] = ${value}`);
// Holds a button until the game has seen it (frames come at the renderer's pace), then lets go.
const padPress = async (i, until_) => {
  await padButton(i, true);
  await until_();
  await padButton(i, false);
  await sleep(100);
};

// Loads the page (again) and waits for the home screen's first frame; the times of the first
// frame and of the home screen's from the start of the page load, in ms.
const open = async (reload) => {
  if (reload) await browser.page('Page.reload', { ignoreCache: true });
  else await browser.page('Page.navigate', { url: server.url });
  const home = await until(() => browser.evaluate('window.highriseHomeFrameMs'), 60000,
                           'the home screen');
  return { first: await browser.evaluate('window.highriseFirstFrameMs'), home };
};

// The home screen as drawn: a picture, not a cleared canvas, and the CLASSIC button's blue
// where the game says the button is, unlike the sky around it.
function checkHomePixels(png, at) {
  const { width, height, rgba } = readPng(png);
  const colour = (x, y) => {
    const o = (Math.round(y) * width + Math.round(x)) * 4;
    return [rgba[o], rgba[o + 1], rgba[o + 2]];
  };
  const seen = new Set();
  for (let y = 0; y < height; y += 4) {
    for (let x = 0; x < width; x += 4) {
      const [r, g, b] = colour(x, y);
      seen.add((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
    }
  }
  if (seen.size < 200) throw new Error(`the home screen shows only ${seen.size} colours`);
  const scale = width / WIDTH;
  // Left of the word, inside the button.
  const [r, g, b] = colour((at.x - 80) * scale, at.y * scale);
  if (!(b > 180 && b - r > 100 && g < 200)) {
    throw new Error(`no blue CLASSIC button at (${at.x}, ${at.y}): rgb(${r}, ${g}, ${b})`);
  }
  const [sr, sg, sb] = colour((at.x - 80) * scale, (at.y - 150) * scale);
  if (Math.abs(sr - r) + Math.abs(sg - g) + Math.abs(sb - b) < 60) {
    throw new Error('the CLASSIC button does not stand out from what is above it');
  }
}

try {
  await browser.page('Runtime.enable');
  await browser.page('Page.enable');
  await browser.page('Log.enable');
  await browser.setSize(WIDTH, HEIGHT, 1, false);

  const frames = await open(false);
  console.log(`web test: first frame after ${Math.round(frames.first)} ms, first home frame ` +
              `after ${Math.round(frames.home)} ms (budget ${FIRST_FRAME_BUDGET_MS} ms)`);
  await sleep(500);
  const home = await report();
  if (home.state !== 'home') throw new Error(`the page opened on ${home.state}, not home`);
  const classic = await until(() => locate('CLASSIC'), 5000, 'the CLASSIC button');
  checkHomePixels(await browser.screenshot(), classic);
  const before = home.balance;

  // Started by a touch, the first run's hint says TAP TO DROP without the keys; once the mouse
  // moves, it names them.
  await tap(classic);
  await until(async () => (await report()).state === 'in_game', 10000, 'the run to start');
  await until(() => locate('TAP TO DROP'), 5000, 'the first run\'s hint');
  if (await locate('SPACE, ENTER OR CLICK')) throw new Error('after a touch the hint names the keys');
  await browser.page('Input.dispatchMouseEvent', { type: 'mouseMoved', x: WIDTH / 2, y: HEIGHT / 2 });
  await until(() => locate('SPACE, ENTER OR CLICK'), 5000, 'the hint to name the keys for the mouse');
  // Taps on the play area, by touch, until the run is over: the floors land wherever the
  // rhythm leaves them, and one lands off the tower sooner or later.
  const middle = { x: WIDTH / 2, y: HEIGHT * 0.6 };
  let taps = 0;
  const over = await until(async () => {
    const now = await report();
    if (now.state === 'end_game' && await locate('PLAY AGAIN')) return now;
    if (now.state === 'on_second_chance') {
      const giveUp = await locate('NO THANKS');
      if (giveUp) await click(giveUp);
    } else if (now.state === 'in_game') {
      await tap(middle);
      ++taps;
      await sleep(250 + (taps % 3) * 170);
    }
    return null;
  }, 120000, 'the result screen');
  console.log(`web test: run over after ${taps} taps: score ${over.score}, ${over.coins} coins, ` +
              `balance ${before} -> ${over.balance}`);
  if (!(over.coins > 0) || over.balance !== before + over.coins) {
    throw new Error(`the run earned ${over.coins} coins and the balance went ${before} -> ${over.balance}`);
  }
  // The saves go to IndexedDB right after they are written; give that a moment, then reload.
  await sleep(1000);
  await open(true);
  await sleep(500);
  const again = await report();
  if (again.state !== 'home' || again.balance !== over.balance) {
    throw new Error(`after a reload: ${again.state} with ${again.balance} coins, not ${over.balance}`);
  }
  console.log(`web test: after a reload the balance is still ${again.balance}`);
  // Turned into a phone: the drawing buffer follows the page at its pixel ratio, and the
  // buttons stay on the screen.
  await browser.setSize(390, 844, 2, true);
  await until(async () => {
    const s = (await report()).screen;
    return s[0] === 780 && s[1] === 1688;
  }, 10000, 'the canvas to follow a 390 x 844 page at 2 pixels a point');
  const onPhone = await until(() => locate('CLASSIC'), 5000, 'CLASSIC on the phone');
  if (!(onPhone.x > 0 && onPhone.x < 390 && onPhone.y > 0 && onPhone.y < 844)) {
    throw new Error(`CLASSIC is off the phone's screen at (${onPhone.x}, ${onPhone.y})`);
  }

  // The keyboard steps the focus as on the desktop (tests/game/ui/focus_window_test.cpp has the
  // home screen's order) and presses the focused button; the page takes those keys from the
  // browser (no focus moving off the canvas, no scrolling) and leaves it the others.
  await browser.evaluate(`window.keysSeen = [];
    window.addEventListener('keydown', (e) => window.keysSeen.push(e.code + ':' + e.defaultPrevented))`);
  await press('ArrowDown');
  await until(async () => (await report()).focus, 5000, 'ArrowDown to focus a button');
  for (let i = 0; i < 20 && (await report()).focus !== 'CLASSIC Mode'; ++i) {
    await press('Tab');
    await sleep(100);
  }
  await focusIs('CLASSIC Mode', 'Tab');
  const steps = [['Tab', 0, 'FLIP Mode Locked'], ['Tab', 8, 'CLASSIC Mode'],
                 ['ArrowRight', 0, 'FLIP Mode Locked'], ['ArrowDown', 0, 'TIMER Mode Locked'],
                 ['ArrowLeft', 0, 'PRO Mode Locked'], ['ArrowUp', 0, 'CLASSIC Mode']];
  for (const [code, modifiers, name] of steps) {
    await press(code, modifiers);
    await focusIs(name, `${modifiers ? 'Shift+' : ''}${code}`);
  }
  await press('KeyA');
  await press('Tab', 2);
  const seen = await browser.evaluate('window.keysSeen');
  const expected = { ArrowDown: true, ArrowRight: true, ArrowUp: true, Tab: true };
  for (const [code, prevented] of Object.entries(expected)) {
    if (!seen.includes(`${code}:${prevented}`)) throw new Error(`${code} was not taken from the browser: ${seen}`);
  }
  if (!seen.includes('KeyA:false') || !seen.includes('Tab:false')) {
    throw new Error(`the page took keys it does not use (A, Ctrl+Tab): ${seen}`);
  }
  console.log('web test: the keys step the focus and are taken from the browser');

  // A gamepad: plugged in, its D-pad and stick step the focus; unplugged while held, it steps
  // no more; plugged in again, it is read again. A starts the run, Start pauses and resumes,
  // and Escape, the back key, pauses.
  await browser.evaluate(PAD + "window.testPadEvent('gamepadconnected')");
  await padPress(15, () => focusIs('FLIP Mode Locked', 'the D-pad'));
  await padAxis(0, -1);
  await focusIs('CLASSIC Mode', 'the stick');
  await padAxis(0, 0);
  await padButton(13, true);
  await focusIs('PRO Mode Locked', 'the D-pad held');
  await browser.evaluate("window.testPads = []; window.testPadEvent('gamepaddisconnected')");
  await sleep(1000);
  if ((await report()).focus !== 'PRO Mode Locked') throw new Error('an unplugged pad still steps');
  await padButton(13, false);
  await browser.evaluate("window.testPads = [window.testPad]; window.testPadEvent('gamepadconnected')");
  await padPress(12, () => focusIs('CLASSIC Mode', 'the pad plugged in again'));
  const state = (name, what) => until(async () => (await report()).state === name, 10000, what);
  await padPress(0, () => state('in_game', 'A to start the run'));
  await padPress(9, () => state('in_pause', 'Start to pause'));
  await sleep(600);
  await padPress(9, () => state('in_game', 'Start to resume'));
  await press('Escape');
  await state('in_pause', 'Escape to pause');
  console.log('web test: a gamepad steps the focus, starts, pauses and resumes a run');

  // The WebGL context lost: the page says so at once and, once the browser gives it back,
  // reloads with the progress kept.
  const kept = (await report()).balance;
  const lose = "document.getElementById('canvas').getContext('webgl2').getExtension('WEBGL_lose_context')";
  await browser.evaluate(`window.loseContext = ${lose}; window.loseContext.loseContext(); window.oldPage = true`);
  const status = await until(() => browser.evaluate(
    "!document.getElementById('status').hidden && document.getElementById('status').textContent"),
  5000, 'the status line to tell of the lost graphics');
  if (!/graphics/.test(status)) throw new Error(`the status line says "${status}"`);
  const lostAt = (await report()).frame;
  await sleep(500);
  const still = await report();
  if (still.state !== 'in_pause' || still.frame > lostAt + 1) {
    throw new Error(`the game moved on without its picture: ${still.state}, frame ${lostAt} -> ${still.frame}`);
  }
  await browser.evaluate('window.loseContext.restoreContext()');
  await until(async () => {
    try {
      return await browser.evaluate('!window.oldPage && window.highriseHomeFrameMs');
    } catch {
      return null;  // between the two pages
    }
  }, 60000, 'the page to come back after the graphics');
  const back = await report();
  if (back.state !== 'home' || back.balance !== kept) {
    throw new Error(`after the graphics came back: ${back.state} with ${back.balance} coins, not ${kept}`);
  }
  console.log(`web test: the lost graphics were told ("${status}") and the page came back`);
  if (problems.length > 0) throw new Error('the console shows errors:\n  ' + problems.join('\n  '));
  console.log('web test: passed');
} catch (error) {
  console.error(`web test: ${error.message}`);
  process.exitCode = 1;
} finally {
  await browser.close();
  await server.close();
}
