// The page's start: where the browser can run it, it starts the module and
// wires the panels (calculator.js, exact.js, critical.js, counts.js,
// power.js) to the fields and the address. Every number shown comes from
// the module (module_api.js); the panels only read fields, format, word and
// draw.
import * as address from './address.js';
import {summaries} from './announce.js';
import {missing, notLoaded, notStarted, showUnavailable} from './browser_checks.js';
import {calculator} from './calculator.js';
import {counts} from './counts.js';
import {critical} from './critical.js';
import {exact} from './exact.js';
import {loadFactory, startModule} from './loader.js';
import {bind} from './module_api.js';
import {keepOffline} from './offline.js';
import {power} from './power.js';

function start(api) {
  const calc = calculator(api);
  const tail = exact(api);
  const crit = critical(api);
  const table = counts(api);
  const pow = power(api);

  const query = address.restore();
  for (const field of [...calc.fields, ...tail.fields, ...crit.fields, ...pow.fields]) {
    if (query.has(field.id)) field.value = query.get(field.id);
  }
  if (query.has('crit-df')) crit.stopFollowing();
  table.restore(query);
  const kept = () => [
    ...calc.addressed(),
    ...tail.addressed(),
    ...crit.addressed(),
    ...table.addressed(),
    ...pow.addressed(),
  ];

  let state = null;
  const updateProbability = () => {
    state = calc.update();
    tail.update(state);
    if (crit.follow(calc.df.value)) crit.update();
  };
  for (const field of calc.fields) field.addEventListener('input', updateProbability);
  for (const field of tail.fields) field.addEventListener('input', () => tail.update(state));
  for (const field of crit.fields) field.addEventListener('input', crit.update);
  // A select's choice always fires change, and not always input.
  const edited = (field) => (field.tagName === 'SELECT' ? 'change' : 'input');
  for (const field of table.fields) field.addEventListener(edited(field), table.update);
  for (const field of pow.fields) field.addEventListener('input', pow.update);
  for (const field of document.querySelectorAll('main input, main textarea, main select')) {
    field.addEventListener(edited(field), () => address.keep(kept));
  }

  updateProbability();
  crit.update();
  table.update();
  pow.update();
  calc.enable();
  // Each change ends in the panels' summaries, said once typing pauses.
  const summarize = summaries();
  for (const event of ['input', 'change', 'click']) {
    document.querySelector('main').addEventListener(event, summarize);
  }
  performance.mark('first-result');
}

async function run() {
  const reason = missing();
  if (reason) {
    showUnavailable(reason);
    return;
  }
  const factory = await loadFactory();
  if (!factory) {
    showUnavailable(notLoaded());
    return;
  }
  keepOffline();
  let module;
  try {
    module = await startModule(factory);
  } catch (error) {
    showUnavailable(notStarted(error));
    return;
  }
  start(bind(module));
}

run();
