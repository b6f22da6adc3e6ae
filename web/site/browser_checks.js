// What the page needs of the browser, and the notice in place of the page
// where it lacks it. (Opened from disk, the browser loads no module of the
// page at all: index.html says so itself.)
const kBrowserAdvice =
  'Use a browser with WebAssembly turned on (any current one), or the desktop program.';

// Shows the reason in place of the page's panels.
export function showUnavailable(reason) {
  const notice = document.getElementById('unavailable');
  notice.textContent = reason;
  notice.hidden = false;
  document.querySelector('main').hidden = true;
}

// Why this browser cannot run the page, or '' where it can.
export function missing() {
  if (typeof WebAssembly !== 'object') {
    return `Kestrune cannot compute here: this browser has no WebAssembly. ${kBrowserAdvice}`;
  }
  if (typeof DecompressionStream !== 'function') {
    return `Kestrune cannot compute here: this browser cannot unpack its module. ${kBrowserAdvice}`;
  }
  return '';
}

export const notLoaded = () =>
  `Kestrune cannot compute here: its module, kestrune.js, did not load. ${kBrowserAdvice}`;

export const notStarted = (error) =>
  `Kestrune cannot compute here: its module did not start (${error}). ${kBrowserAdvice}`;
