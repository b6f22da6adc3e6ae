// The page's WebAssembly module against stdlib-js in node: kestrune_chi2_upper
// beside stdlib's upper regularized incomplete gamma function on the points
// of the chi-square grids (the chi2_upper lines of peer_values).
// Each repetition times both sides over the whole grid, in alternating
// order, in short samples, so that a change of the machine's load meets both
// alike; the medians over the repetitions go to RESULTS.json, and both
// sides' values to VALUES.txt for the accuracy columns of the report.
//
// Usage: node gamma_bench.mjs MODULE.js POINTS.txt RESULTS.json VALUES.txt
import {createRequire} from 'node:module';
import {readFileSync, writeFileSync} from 'node:fs';
import {resolve} from 'node:path';

const require = createRequire(import.meta.url);
const gammainc = require('@stdlib/math-base-special-gammainc');

const REPETITIONS = 41;
const SAMPLE_NS = 5e6;  // each side runs its grid this long per repetition

// A C99 hexadecimal float as printf's %a writes it.
function parseHex(text) {
    const m = /^(-?)0x([0-9a-f]+)(?:\.([0-9a-f]*))?p([+-]\d+)$/i.exec(text);
    if (!m) return Number(text);
    const fraction = m[3] || '';
    let value = parseInt(m[2] + fraction, 16);
    let exponent = parseInt(m[4], 10) - 4 * fraction.length;
    // Two steps keep 2^exponent inside the doubles at both ends.
    const half = Math.trunc(exponent / 2);
    value *= 2 ** half;
    value *= 2 ** (exponent - half);
    return m[1] ? -value : value;
}

function gridsFrom(path) {
    const grids = new Map();
    for (const line of readFileSync(path, 'utf8').split('\n')) {
        const [routine, grid, value, df] = line.split(' ');
        if (routine !== 'chi2_upper') continue;
        if (!grids.has(grid)) grids.set(grid, []);
        grids.get(grid).push([parseHex(value), parseHex(df)]);
    }
    return grids;
}

// Nanoseconds per call from a timed run over the points.
function perCall(start, sink, calls) {
    const elapsed = Number(process.hrtime.bigint() - start);
    if (Number.isNaN(sink)) console.error('NaN in a sum of tails');
    return elapsed / calls;
}

function median(xs) {
    const sorted = [...xs].sort((x, y) => x - y);
    return sorted[Math.floor(sorted.length / 2)];
}

const [modulePath, pointsPath, resultsPath, valuesPath] = process.argv.slice(2);
// The module's loader of this emscripten would fetch the .wasm by URL in a
// node that has fetch; handing it the bytes skips that.
const kestrune = await require(resolve(modulePath))({
    wasmBinary: readFileSync(resolve(modulePath).replace(/\.js$/, '.wasm')),
});
// The module's export replaces its lazy wrapper at the first call: capture
// the export itself.
kestrune._kestrune_chi2_upper(1, 1);
const chi2Upper = kestrune._kestrune_chi2_upper;

// One timing loop for each side, so that each call site has one callee and
// is compiled for it: a loop shared by both turned polymorphic, and a call
// into the module from a loop without optimised code costs more than the
// tail itself.
const sides = {
    wasm_chi2_upper: {
        tail: (value, df) => chi2Upper(value, df),
        time(points, rounds) {
            let sink = 0;
            const start = process.hrtime.bigint();
            for (let r = 0; r < rounds; ++r) {
                for (const [value, df] of points) sink += chi2Upper(value, df);
            }
            return perCall(start, sink, rounds * points.length);
        },
    },
    stdlib_gammainc: {
        tail: (value, df) => gammainc(value / 2, df / 2, true, true),
        time(points, rounds) {
            let sink = 0;
            const start = process.hrtime.bigint();
            for (let r = 0; r < rounds; ++r) {
                for (const [value, df] of points) sink += gammainc(value / 2, df / 2, true, true);
            }
            return perCall(start, sink, rounds * points.length);
        },
    },
};

const benchmarks = [];
const values = [];
for (const [grid, points] of gridsFrom(pointsPath)) {
    // Warm both sides up, then size the rounds so that a sample lasts SAMPLE_NS.
    const rounds = {};
    for (const [name, side] of Object.entries(sides)) {
        side.time(points, 200);
        rounds[name] = Math.max(1, Math.round(SAMPLE_NS / (side.time(points, 200) * points.length)));
    }
    const times = {wasm_chi2_upper: [], stdlib_gammainc: []};
    const order = Object.entries(sides);
    for (let r = 0; r < REPETITIONS; ++r) {
        for (const [name, side] of order) times[name].push(side.time(points, rounds[name]));
        order.reverse();
    }
    for (const name of Object.keys(sides)) {
        benchmarks.push({name: `BM_${name}/${grid}`, per_call_ns: median(times[name]), repetitions: REPETITIONS});
    }
    for (const [value, df] of points) {
        const show = (x) => (Number.isFinite(x) ? x.toPrecision(17) : String(x));
        values.push(['chi2_upper_node', grid, show(value), show(df), show(sides.wasm_chi2_upper.tail(value, df)),
                     show(sides.stdlib_gammainc.tail(value, df))].join(' '));
    }
}
writeFileSync(resultsPath, JSON.stringify({node: process.version, benchmarks}, null, 2));
writeFileSync(valuesPath, values.join('\n') + '\n');
for (const b of benchmarks) console.log(`${b.name.padEnd(36)} ${b.per_call_ns.toFixed(1)} ns`);
