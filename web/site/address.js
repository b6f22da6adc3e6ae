// The address keeps the inputs (?value=7.5&df=3), to share or bookmark.
// Written once typing pauses: the browser limits how often a page may
// rewrite its address.
const kDelay = 300;
let timer = 0;

// The texts that the address holds, by field id.
export function restore() {
  return new URLSearchParams(window.location.search);
}

// Writes the texts returned by params() (a list of [field id, text]) into
// the address once typing pauses.
export function keep(params) {
  clearTimeout(timer);
  timer = setTimeout(() => {
    window.history.replaceState(null, '', `?${new URLSearchParams(params())}`);
  }, kDelay);
}

// A field's [id, text] for the address where its text is not the page's
// own first text; none where it is.
export const changed = (field) =>
  field.value === field.defaultValue ? [] : [[field.id, field.value]];
