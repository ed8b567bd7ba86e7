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
Module['instantiateWasm'] = function (imports, receiveInstance) {
  WebAssembly.instantiate(getBinary(wasmBinaryFile), imports).then(function (output) {
    receiveInstance(output['instance'], output['module']);
  }, readyPromiseReject);
  return {};
};
