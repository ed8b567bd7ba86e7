// Put at the start of the model's loader (emcc --pre-js, web/CMakeLists.txt):
// it runs inside the loader, where getBinary, wasmBinaryFile and
// readyPromiseReject are the loader's own.
//
// The WebAssembly is embedded in ardemix-model.js as a data: address, which
// the loader would fetch; the pages' content security policy refuses every
// fetch (connect-src 'none'), and the browser logs the refusal before the
// loader falls back to decoding the address itself. The module is
// instantiated here from the decoded bytes, without any request, so that
// the console stays clean.
//
// The browser's own base64 decoder, where it has one, turns the address into
// bytes many times faster than the loader's loop over atob's characters,
// which was the largest part of the page's start on a slow processor.
function ardemixModuleBytes() {
  if (typeof Uint8Array['fromBase64'] === 'function' && isDataURI(wasmBinaryFile))
    return Uint8Array['fromBase64'](wasmBinaryFile.slice(dataURIPrefix.length));
  return getBinary(wasmBinaryFile);
}
Module['instantiateWasm'] = function (imports, receiveInstance) {
  WebAssembly.instantiate(ardemixModuleBytes(), imports).then(function (output) {
    receiveInstance(output['instance'], output['module']);
  }, readyPromiseReject);
  return {};
};
