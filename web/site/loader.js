// Starts the module: its loader (kestrune.js, which emscripten writes) and
// its WebAssembly, which comes gzipped (kestrune.wasm.gz) and is unpacked
// here. A server that labels it as gzip-encoded has the browser unpack it
// already: the magic number tells.
async function moduleBytes() {
  const response = await fetch('kestrune.wasm.gz', {credentials: 'same-origin'});
  if (!response.ok) throw new Error(`kestrune.wasm.gz: ${response.status}`);
  const packed = await response.arrayBuffer();
  const gzipped = new Uint8Array(packed, 0, 2).every((byte, i) => byte === [0x1f, 0x8b][i]);
  if (!gzipped) return packed;
  const unpacked = new Blob([packed]).stream().pipeThrough(new DecompressionStream('gzip'));
  return new Response(unpacked).arrayBuffer();
}

// The loader's factory, or null where kestrune.js did not load.
export async function loadFactory() {
  try {
    return (await import('./kestrune.js')).default;
  } catch {
    return null;
  }
}

// The running module, from the factory that loadFactory() gave.
export function startModule(createKestrune) {
  return new Promise((resolve, reject) => {
    createKestrune({
      instantiateWasm(imports, receive) {
        moduleBytes()
          .then((bytes) => WebAssembly.instantiate(bytes, imports))
          .then((result) => receive(result.instance, result.module), reject);
        return {}; // the exports arrive through receive
      },
    }).then(resolve, reject);
  });
}
