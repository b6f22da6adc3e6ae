// What a screen reader hears: descriptions that point only at text shown,
// one polite summary per panel once typing pauses, and alerts for invalid
// input after a pause too, each reason once.
const kPause = 1000; // ms without a keystroke

const shown = (id) => {
  const element = document.getElementById(id);
  return !element.hidden && element.textContent.trim() !== '';
};

// Describes the field by those of the elements (ids) that are shown and hold
// text, or by none.
export function describe(field, ids) {
  const described = ids.filter(shown);
  if (described.length > 0) {
    field.setAttribute('aria-describedby', described.join(' '));
  } else {
    field.removeAttribute('aria-describedby');
  }
}

// A function that writes a text into the live element once calls pause
// for kPause, where it differs from the last text written, or from first
// (what the page showed on loading, which is not announced).
export function politely(element, first) {
  let timer = 0;
  let last = first;
  return (text) => {
    clearTimeout(timer);
    timer = setTimeout(() => {
      if (text === last) return;
      last = text;
      element.textContent = text;
    }, kPause);
  };
}

// A function that alerts a reason once calls pause for kPause, and never the
// same reason twice; '' withdraws a reason not yet said.
export function alerting(element) {
  const said = new Set();
  let timer = 0;
  return (reason) => {
    clearTimeout(timer);
    if (!reason) return;
    timer = setTimeout(() => {
      if (said.has(reason)) return;
      said.add(reason);
      element.textContent = reason;
    }, kPause);
  };
}

// Each panel's summary, from what the panel shows.
const value = (id) => document.getElementById(id).value;
const text = (id) => document.getElementById(id).textContent;
const kSummaries = {
  calculator: () => `prob ${value('prob')}`,
  exact: () => [`p = ${value('exact')}`, text('verdict'), value('apa')].join('. '),
  critical: () => `critical value ${value('crit-value')}`,
  counts: () =>
    document.getElementById('counts-reason').hidden
      ? [value('test-apa'), text('test-verdict')].filter((t) => t && t !== '—').join('. ')
      : '',
  power: () =>
    `power at N ${value('power-result')}; N needed ${value('power-n-needed')}. ` +
    text('power-words'),
};

// Once the panels show their first results: a function to call after any
// update, which has each panel's summary said where it changed.
export function summaries() {
  const panels = Object.entries(kSummaries).map(([panel, summary]) => {
    const say = politely(document.getElementById(`${panel}-summary`), summary());
    return () => say(summary());
  });
  return () => panels.forEach((say) => say());
}
