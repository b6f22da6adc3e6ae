// The address keeps the inputs (?value=7.5&df=3), to share or bookmark.
'use strict';

(() => {
  // Written once typing pauses: the browser limits how often a page may
  // rewrite its address.
  const kDelay = 300;
  let timer = 0;

  // The texts that the address holds, by field id.
  function restore() {
    return new URLSearchParams(window.location.search);
  }

  // Writes the texts returned by params() (a list of [id, text]) into the
  // address once typing pauses.
  function keep(params) {
    clearTimeout(timer);
    timer = setTimeout(() => {
      window.history.replaceState(null, '', `?${new URLSearchParams(params())}`);
    }, kDelay);
  }

  window.Kestrune.address = {restore, keep};
})();
