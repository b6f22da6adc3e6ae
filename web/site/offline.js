// After the first visit, the page's files come from the cache when the
// network does not answer (service-worker.js).
export function keepOffline() {
  if (!('serviceWorker' in navigator)) return;
  const register = () =>
    navigator.serviceWorker
      .register('service-worker.js')
      .then(() => {
        document.getElementById('offline-note').hidden = false;
      })
      .catch((error) => console.warn(`Kestrune works online only: ${error}`));
  // The page's own loading first; it may be over already.
  if (document.readyState === 'complete') {
    register();
  } else {
    window.addEventListener('load', register);
  }
}
