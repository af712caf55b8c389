// Both builds: the page's lines reach the engine through Module.sendLine.
Module.inputQueue = '';
Module.inputRead = 0;
Module.inputArrived = null;
// The single-threaded build's search yields to the event loop at most this often, in
// milliseconds: often enough that a stop is seen at once, rarely enough that unwinding
// the stack costs little (bench/web_nps.mjs measures it).
if (Module.inputYieldMs === undefined) Module.inputYieldMs = 15;
Module.sendLine = function (line) {
  if (Module['_web_input_line']) {
    Module['ccall']('web_input_line', null, ['string'], [line]);
    return;
  }
  if (Module.inputRead === Module.inputQueue.length) {
    Module.inputQueue = '';
    Module.inputRead = 0;
  }
  // The queue holds bytes, one a character, as the C side reads them: UTF-8.
  var bytes = new TextEncoder().encode(line + '\n');
  for (var i = 0; i < bytes.length; i += 4096) {
    Module.inputQueue += String.fromCharCode.apply(null, bytes.subarray(i, i + 4096));
  }
  if (Module.inputArrived) Module.inputArrived();
};
