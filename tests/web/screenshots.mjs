// Pictures of the browser build in headless Chromium, for looking at:
//   node tests/web/screenshots.mjs <build/web> <folder>
// Home and a run in progress, on a phone (390 x 844 CSS pixels at 3 device pixels each, touch)
// and on a desktop (1280 x 800): <folder>/{phone,desktop}-{home,run}.png.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { Browser, findChromium, serve, sleep, until } from './browser.mjs';

const root = resolve(process.argv[2] || 'build/web');
const out = resolve(process.argv[3] || 'web-screenshots');
mkdirSync(out, { recursive: true });
const sizes = [
  { name: 'phone', width: 390, height: 844, scale: 3, mobile: true },
  { name: 'desktop', width: 1280, height: 800, scale: 1, mobile: false },
];

const server = await serve(root);
try {
  for (const size of sizes) {
    const browser = await Browser.launch(findChromium());
    try {
      await browser.page('Page.enable');
      await browser.setSize(size.width, size.height, size.scale, size.mobile);
      await browser.page('Page.navigate', { url: server.url });
      await until(() => browser.evaluate('window.highriseHomeFrameMs'), 60000, 'the home screen');
      await sleep(1500);
      writeFileSync(join(out, `${size.name}-home.png`), await browser.screenshot());
      const at = await until(async () => JSON.parse(await browser.evaluate(
        "Module.ccall('hr_web_locate', 'string', ['string'], ['CLASSIC'])")), 5000, 'CLASSIC');
      const press = async ({ x, y }) => {
        await browser.page('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
        await sleep(40);
        await browser.page('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      };
      await press(at);
      await sleep(1500);
      // A few floors, each dropped when the sliding one is about over the tower.
      for (let i = 0; i < 4; ++i) {
        await press({ x: size.width / 2, y: size.height * 0.6 });
        await sleep(900);
      }
      writeFileSync(join(out, `${size.name}-run.png`), await browser.screenshot());
      console.log(`screenshots: ${size.name} in ${out}`);
    } finally {
      await browser.close();
    }
  }
} finally {
  await server.close();
}
