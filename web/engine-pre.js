// Both builds: the page's lines reach the engine through Module.sendLine.
Module.inputQueue = '';
Module.inputRead = 0;
Module.inputArrived = null;
Module.sendLine = function (line) {
  if (Module['_web_input_line']) {
    Module['ccall']('web_input_line', null, ['string'], [line]);
    return;
  }
  if (Module.inputRead === Module.inputQueue.length) {
    Module.inputQueue = '';
    Module.inputRead = 0;
  }
  Module.inputQueue += line + '\n';
  if (Module.inputArrived) Module.inputArrived();
};
