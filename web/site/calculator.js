// The calculator panel, the window's twin: the value and d.f. fields, the
// result field with the window's own text for them, Help and About. The
// notes under the fields say how each was read.
import {atLeast, check, ranges} from './reading.js';

const $ = (id) => document.getElementById(id);

// The window's rule: a value above 0 and a d.f. of at least the rule's
// least (api.leastDf).
const kInvalid = '*****';

export function calculator(api) {
  const value = $('value');
  const df = $('df');
  const prob = $('prob');
  const dfRange = atLeast(api.leastDf);

  for (const [button, box, caption, text] of [
    ['help', 'help-box', api.helpCaption(), api.helpText()],
    ['about', 'about-box', api.aboutCaption(), api.aboutText()],
  ]) {
    $(box).querySelector('h2').textContent = caption;
    $(box).querySelector('.box-text').textContent = text;
    $(button).addEventListener('click', () => $(box).showModal());
  }
  $('about-version').textContent = api.version();
  $('about-cite').textContent =
    `Kestrune (version ${api.version()}) [Computer software]. ` +
    `${location.origin}${location.pathname}`;

  // Shows the window's result and the notes; returns the two readings,
  // each with what is wrong with it by the window's rule ('' where nothing is).
  function update() {
    const result = api.probabilityText(value.value, df.value);
    prob.value = result;
    if (result === kInvalid) {
      delete prob.dataset.value;
    } else {
      prob.dataset.value = result;
    }
    return {value: check(api, value, 'value', ranges.above0), df: check(api, df, 'd.f.', dfRange)};
  }

  function enable() {
    $('help').disabled = false;
    $('about').disabled = false;
  }

  // The address always holds the calculator's two texts.
  const addressed = () => [
    [value.id, value.value],
    [df.id, df.value],
  ];

  return {value, df, fields: [value, df], update, enable, addressed};
}
