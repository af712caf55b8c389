// The single-threaded build's input imports (see src/interface/web_input.cpp). The
// worker appends the page's lines to Module.inputQueue and calls Module.inputArrived.
mergeInto(LibraryManager.library, {
  $webInput: {
    lastYield: 0,
    channel: null,
    // A task of the worker's own, queued behind any message already waiting; unlike a
    // timer it is never clamped to 4 ms when nested.
    yieldThen: function (resume) {
      if (!webInput.channel) {
        webInput.channel = new MessageChannel();
        webInput.channel.port1.onmessage = function () {
          var r = webInput.resume;
          webInput.resume = null;
          r();
        };
      }
      webInput.resume = resume;
      webInput.channel.port2.postMessage(0);
    },
  },

  web_input_wait_char__deps: ['$webInput'],
  // Both imports answer at once only in the normal state: while Asyncify rewinds into
  // the call that slept, handleSleep must be called again to hand back the value.
  web_input_wait_char: function () {
    if (Asyncify.state === Asyncify.State.Normal && Module.inputRead < Module.inputQueue.length) {
      return Module.inputQueue.charCodeAt(Module.inputRead++);
    }
    return Asyncify.handleSleep(function (wakeUp) {
      Module.inputArrived = function () {
        Module.inputArrived = null;
        wakeUp(Module.inputQueue.charCodeAt(Module.inputRead++));
      };
    });
  },

  web_input_poll__deps: ['$webInput'],
  web_input_poll: function () {
    if (Asyncify.state === Asyncify.State.Normal) {
      if (Module.inputRead < Module.inputQueue.length) return 1;
      if (performance.now() - webInput.lastYield < Module.inputYieldMs) return 0;
    }
    return Asyncify.handleSleep(function (wakeUp) {
      webInput.yieldThen(function () {
        webInput.lastYield = performance.now();
        wakeUp(Module.inputRead < Module.inputQueue.length ? 1 : 0);
      });
    });
  },
});
