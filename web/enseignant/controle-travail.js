// @ts-check
// The check page's worker: the model's class check runs here, away from the
// page, so that the page shows how far it has gone and can stop it at once
// (the worker is ended, and the memory it took goes with it). The page
// starts it from a blob: address holding the model's code and this
// function's, since a page opened from the disk may not start a worker from
// a file; so this function uses nothing but its own body and the model.
//
// Messages, page to worker:  { start: { entries, classList, reveal } }, then
//                             { bytes: Uint8Array | null } for each file asked,
//                             then { finish: true }
// worker to page:             { ready: true } or { failed: message } once,
//                             { toRead: paths }, { added: count } after each file,
//                             { checked, notebooks } as notebooks are checked,
//                             { report } at the end.
'use strict';

/** @type {any} */ (window).ArdemixControleTravail = function controleTravail() {
  /** @type {any} */
  const scope = self;
  /** @type {any} */
  let session = null;
  /** @type {any} */
  let classList = null;
  let reveal = false;
  let added = 0;
  /** @type {Promise<any>} */
  const model = scope.createArdemixModel();
  model.then(
    () => scope.postMessage({ ready: true }),
    (/** @type {unknown} */ error) => scope.postMessage({ failed: error instanceof Error ? error.message : String(error) }),
  );
  scope.onmessage = async (/** @type {MessageEvent} */ event) => {
    const message = event.data;
    const m = await model;
    if (message.start) {
      ({ classList, reveal } = message.start);
      session = new m.CheckSession(message.start.entries);
      scope.postMessage({ toRead: session.toRead() });
    } else if ('bytes' in message) {
      session.add(message.bytes);
      scope.postMessage({ added: ++added });
    } else if (message.finish) {
      const report = session.finish(classList, {
        reveal,
        text: false,
        progress: (/** @type {number} */ checked, /** @type {number} */ notebooks) => scope.postMessage({ checked, notebooks }),
      });
      session.delete();
      scope.postMessage({ report });
    }
  };
};
