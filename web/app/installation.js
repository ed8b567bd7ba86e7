// @ts-check
// Served over http(s), the page can be installed and works offline: its
// manifest and its service worker (sw.js). Opened from the disk (file://),
// neither applies, and the page asks for neither (a browser would only log
// the refusal).
'use strict';

(function () {
  if (location.protocol !== 'https:' && location.protocol !== 'http:') return;
  const manifest = document.createElement('link');
  manifest.rel = 'manifest';
  manifest.href = 'manifest.webmanifest';
  document.head.append(manifest);
  // Not where the browser keeps no worker (a private window, a policy): the page works as from the disk.
  if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js').catch(() => {});
})();
