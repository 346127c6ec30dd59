// The browser build in Debian's headless Chromium, as a phone would open it: 540x960 CSS pixels
// with touch. Loads the page, follows the boot chain through the trace on the console, starts a
// run with a touch and steers it with a drag, checks the drawn frame, and reloads the page to see
// the level counter kept in the page's storage.
//
// node tests/web/browser-test.mjs BUILD_DIR [--report FILE]   (BUILD_DIR holds emberclutch.html)
// Needs tools/web-test's node modules (npm ci there) and chromium (tools/install-deps --web).

import {spawn} from 'node:child_process';
import fs from 'node:fs';
import {createRequire} from 'node:module';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, '../../tools/web-test/package.json'));
const puppeteer = require('puppeteer-core');
const {PNG} = require('pngjs');

const buildDir = process.argv[2];
const reportAt = process.argv.indexOf('--report');
const reportPath = reportAt > 0 ? process.argv[reportAt + 1] : null;
const browserPath = process.env.CHROMIUM || '/usr/bin/chromium';
const W = 540, H = 960;

const failures = [];
const report = {};
function check(ok, what) {
    console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
    if (!ok) failures.push(what);
    return ok;
}
const sleep = ms => new Promise(r => setTimeout(r, ms));

// The build folder over HTTP on a free port of 127.0.0.1.
function serve(dir) {
    return new Promise((resolve, reject) => {
        const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1',
                                         '--directory', dir], {stdio: ['ignore', 'pipe', 'pipe']});
        const timer = setTimeout(() => reject(new Error('the HTTP server did not start')), 10000);
        server.stdout.on('data', chunk => {
            const m = /port (\d+)/.exec(String(chunk));
            if (m) {
                clearTimeout(timer);
                resolve({server, url: `http://127.0.0.1:${m[1]}/emberclutch.html`});
            }
        });
        server.on('exit', code => reject(new Error(`the HTTP server exited (${code})`)));
    });
}

// Trace records and other console lines of one page load.
class Console {
    constructor(page) {
        this.records = [];
        this.lines = [];
        page.on('console', m => this.add(m.text()));
        page.on('pageerror', e => this.lines.push('page error: ' + e.message));
    }
    add(text) {
        this.lines.push(text);
        if (!text.startsWith('{')) return;
        try {
            this.records.push(JSON.parse(text));
        } catch {
            // a log line that only looks like JSON
        }
    }
    find(pred) { return this.records.find(pred); }
    async waitFor(pred, what, ms = 60000) {
        const end = Date.now() + ms;
        for (;;) {
            const r = this.find(pred);
            if (r) return r;
            if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
            await sleep(50);
        }
    }
    // Whether `line` came within `ms` milliseconds.
    async sawLine(line, ms) {
        const end = Date.now() + ms;
        while (!this.lines.includes(line) && Date.now() < end) await sleep(50);
        return this.lines.includes(line);
    }
    reset() { this.records = []; this.lines = []; }
}

// Runs in the page without counting as a user gesture (page.evaluate would, and so would hide
// whether the sound waits for the first touch).
async function peek(cdp, expression) {
    const r = await cdp.send('Runtime.evaluate', {expression, returnByValue: true, userGesture: false});
    return r.result.value;
}

async function screenshot(page) {
    const png = PNG.sync.read(Buffer.from(await page.screenshot({type: 'png'})));
    const px = (fx, fy) => {
        const x = Math.min(png.width - 1, Math.round(fx * (png.width - 1)));
        const y = Math.min(png.height - 1, Math.round(fy * (png.height - 1)));
        const i = (y * png.width + x) * 4;
        return [png.data[i], png.data[i + 1], png.data[i + 2]];
    };
    return {png, px};
}

// The runner's column: the median x of the red body's pixels in the middle band of the frame.
function runnerX(shot) {
    const xs = [];
    for (let fy = 0.45; fy < 0.8; fy += 0.004)
        for (let fx = 0; fx <= 1; fx += 0.004) {
            const [r, g, b] = shot.px(fx, fy);
            if (r > g + 80 && r > b + 80) xs.push(fx);
        }
    xs.sort((a, b) => a - b);
    return xs.length > 40 ? xs[xs.length >> 1] * W : null;
}

// How far the runner stands from the track's right edge (the camera follows the runner sideways,
// so the track, not the runner, moves on the screen): on the row of its feet, the rightmost
// pixel of the blue edge minus the runner's column.
function rightGap(shot) {
    const x = runnerX(shot);
    if (x === null) return null;
    let edge = null;
    for (let fx = 0; fx <= 1; fx += 0.002) {
        const [r, g, b] = shot.px(fx, 0.72);
        if (b > r + 60 && b > g + 20) edge = fx * W;
    }
    return edge === null ? null : Math.round(edge - x);
}

async function waitForMainLevel(log) {
    await log.waitFor(r => r.kind === 'scene' && r.name === 'Corvex_MainScene', 'the main scene');
    await log.waitFor(r => r.kind === 'event' && r.name === 'OnAfterLevelLoaded', 'the first level');
}

// Presses on the lower part of the screen, drags to the right and holds; lifts the finger.
async function startAndSteer(page, log) {
    const y = Math.round(H * 0.8);
    await page.touchscreen.touchStart(W / 2, y);
    await log.waitFor(r => r.kind === 'event' && r.name === 'OnRunStarted', 'the run to start', 20000);
    for (let i = 1; i <= 10; ++i) {
        await page.touchscreen.touchMove(W / 2 + i * 15, y);
        await sleep(100);
    }
    await sleep(1500);
}

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'emberclutch-chromium-'));
const {server, url} = await serve(buildDir);
const args = ['--enable-unsafe-swiftshader', '--use-angle=swiftshader'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({executablePath: browserPath, headless: true, args,
                                        userDataDir: profile});
try {
    const page = await browser.newPage();
    await page.setViewport({width: W, height: H, deviceScaleFactor: 1, hasTouch: true, isMobile: true});
    const cdp = await page.createCDPSession();
    const log = new Console(page);

    // Load: the boot chain reaches the main scene and the first level stands.
    await page.goto(url, {waitUntil: 'load'});
    await waitForMainLevel(log);
    check(log.find(r => r.kind === 'scene' && r.name === 'Corvex_SecondScene'),
          'the boot chain passes through the second scene');
    const firstFrame = await peek(cdp, `(performance.getEntriesByName('emberclutch-first-frame')[0] || {}).startTime`);
    report.firstFrameMs = firstFrame;
    check(typeof firstFrame === 'number', `first frame ${Math.round(firstFrame)} ms after navigation`);
    const canvas = await peek(cdp, `(() => { const c = document.getElementById('canvas');
        return [c.width, c.height, innerWidth, innerHeight, devicePixelRatio]; })()`);
    check(canvas[0] === Math.round(canvas[2] * canvas[4]) && canvas[1] === Math.round(canvas[3] * canvas[4]),
          `the canvas fills the viewport at the device pixel ratio (${canvas.join(', ')})`);
    const soundBefore = await peek(cdp, `Module.audioState()`);
    check(soundBefore === 'suspended', `sound waits for the first touch (${soundBefore})`);
    report.errors = log.lines.filter(l => /^page error|emberclutch: /.test(l));
    check(report.errors.length === 0, `no page errors (${report.errors.join('; ')})`);

    // The drawn frame: not blank, with the track, its blue edges, the grass and the red runner.
    // (The level stands behind a fade that clears within the first second.)
    await sleep(1000);
    const shot = await screenshot(page);
    const sample = new Set();
    for (let x = 0; x <= 16; ++x)
        for (let y = 0; y <= 16; ++y) sample.add(shot.px(x / 16, y / 16).join(','));
    check(sample.size >= 20, `the frame is not blank (${sample.size} colours in a 17x17 sample)`);
    const white = ([r, g, b]) => Math.min(r, g, b) > 190;
    const blue = ([r, g, b]) => b > r + 60 && b > g + 20;
    const green = ([r, g, b]) => g > r + 30 && g > b + 30;
    check(white(shot.px(0.38, 0.92)), `the track is white below the runner (${shot.px(0.38, 0.92)})`);
    const row = [...Array(101).keys()].map(i => shot.px(i / 100, 0.92));
    check(row.slice(0, 50).some(blue) && row.slice(50).some(blue), 'the track has its blue edge on both sides');
    const greenShare = (fx0, fx1) => {
        let n = 0, all = 0;
        for (let fx = fx0; fx <= fx1; fx += 0.01)
            for (let fy = 0.3; fy <= 0.6; fy += 0.01, ++all) n += green(shot.px(fx, fy)) ? 1 : 0;
        return n / all;
    };
    check(greenShare(0, 0.08) > 0.3 && greenShare(0.92, 1) > 0.3, 'grass on both sides of the track');
    const x0 = runnerX(shot);
    const gap0 = rightGap(shot);
    check(x0 !== null && Math.abs(x0 - W / 2) < 40, `the runner stands in the middle (x ${x0})`);

    // A touch starts the run; dragging right steers the runner right.
    await startAndSteer(page, log);
    const start1 = log.find(r => r.kind === 'analytics' && r.status === 'Start');
    check(start1, `the run's start is reported (${JSON.stringify(start1 && start1.progression)})`);
    const steered = rightGap(await screenshot(page));
    check(gap0 !== null && steered !== null && steered < gap0 - 60,
          `the drag steers the runner right (${gap0} -> ${steered} px from the track's right edge)`);

    // The runner phase keeps drawing, finger still down. Its frame rate is reported for the
    // performance notes, not judged: a busy machine may draw slowly but must not stall.
    const f0 = await peek(cdp, 'Module.framesDrawn'), t0 = Date.now();
    await sleep(3000);
    const f1 = await peek(cdp, 'Module.framesDrawn'), t1 = Date.now();
    report.runnerFps = (f1 - f0) * 1000 / (t1 - t0);
    check(f1 - f0 >= 3, `the runner phase keeps drawing (${f1 - f0} frames in ${t1 - t0} ms, ` +
                            `${report.runnerFps.toFixed(1)} per second)`);

    // Lifting the finger is the gesture that starts the sound.
    await page.touchscreen.touchEnd();
    await sleep(300);
    const soundAfter = await peek(cdp, `Module.audioState()`);
    check(soundAfter === 'running', `sound starts when the first touch ends (${soundAfter})`);

    // The level counter is in the page's storage and survives a reload: count this level as
    // completed (developer key V), reload, and start again.
    await page.keyboard.press('KeyV');
    await sleep(500);
    const stored = await peek(cdp, `JSON.stringify(Object.keys(localStorage).filter(k => k.startsWith('emberclutch/')))`);
    check(JSON.parse(stored).length > 0, `the save is in localStorage (${stored.slice(0, 120)}…)`);
    log.reset();
    await page.reload({waitUntil: 'load'});
    await waitForMainLevel(log);
    await sleep(1000);
    await startAndSteer(page, log);
    await page.touchscreen.touchEnd();
    const start2 = log.find(r => r.kind === 'analytics' && r.status === 'Start');
    const level1 = start1 ? Number(start1.progression[2]) : NaN;
    const level2 = start2 ? Number(start2.progression[2]) : NaN;
    check(level2 === level1 + 1, `the level counter survives the reload (${level1} before, ${level2} after)`);

    // An effect played before the first gesture waits for it and then plays whole: a page that
    // queues a 0.3 s tone at once says when the tone has played.
    const probe = await browser.newPage();
    await probe.setViewport({width: W, height: H, hasTouch: true, isMobile: true});
    const probeLog = new Console(probe);
    await probe.goto(url.replace('emberclutch.html', 'audio_unlock_probe.html'), {waitUntil: 'load'});
    check(await probeLog.sawLine('probe: the tone is queued', 20000),
          `the probe queues its tone (${probeLog.lines.slice(0, 3)})`);
    await sleep(1500);  // five times the tone's length
    check(!probeLog.lines.includes('probe: the tone has played'), 'the tone waits while no gesture has come');
    await probe.touchscreen.tap(W / 2, H / 2);
    check(await probeLog.sawLine('probe: the tone has played', 5000),
          'after the first touch the tone plays to its end');
    await probe.close();

    // A denser screen: the drawing buffer follows the device pixel ratio on the next frames.
    await page.setViewport({width: W, height: H, deviceScaleFactor: 1.5, hasTouch: true, isMobile: true});
    await sleep(1500);
    const dense = await peek(cdp, `[document.getElementById('canvas').width, document.getElementById('canvas').height]`);
    check(dense[0] === 810 && dense[1] === 1440, `at a pixel ratio of 1.5 the canvas draws 810x1440 (${dense})`);
} catch (e) {
    failures.push(String(e && e.message || e));
    console.log('FAIL ' + (e && e.stack || e));
} finally {
    await browser.close();
    server.kill();
    fs.rmSync(profile, {recursive: true, force: true});
}

if (reportPath) fs.writeFileSync(reportPath, JSON.stringify(report, null, 2) + '\n');
console.log(failures.length ? `browser test: ${failures.length} failed` : 'browser test: all passed');
process.exit(failures.length ? 1 : 0);
