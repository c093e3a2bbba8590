// The page's side of page.h: each function is one call the browser host
// makes into the page. The state lives in Module.kiemuraPage (host.js).

mergeInto(LibraryManager.library, {
  $kiemuraCopyString: function (text) {
    const size = lengthBytesUTF8(text) + 1;
    const copy = _malloc(size);
    stringToUTF8(text, copy, size);
    return copy;
  },

  kiemura_page_poll: function () {
    return Module.kiemuraPage.poll();
  },

  kiemura_page_local_hundredths: function () {
    const now = Module.kiemuraPage.startedAt();
    const seconds = (now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds();
    return seconds * 100 + Math.floor(now.getMilliseconds() / 10);
  },

  // Resumes the host once the page has something for it, or after
  // `milliseconds` (host.js's waitForPage).
  kiemura_page_wait__deps: ['$Asyncify'],
  kiemura_page_wait: function (milliseconds) {
    Asyncify.handleSleep((wakeUp) => Module.kiemuraPage.waitForPage(milliseconds, wakeUp));
  },

  kiemura_page_take_key: function (code, codeSize, time) {
    const event = Module.kiemuraPage.takeKey();
    if (!event) return 0;
    stringToUTF8(event.code, code, codeSize);
    HEAPF64[time >> 3] = event.time;
    return event.kind;
  },

  // The gamepads of the pad reading just taken, written as page.cpp's
  // PadWritten (index, connected, buttons, four axes); how many.
  kiemura_page_taken_pads: function (pads, most) {
    const taken = Module.kiemuraPage.takenPads().slice(0, most);
    taken.forEach((pad, i) => {
      const at = (pads >> 2) + i * 7;
      HEAP32[at] = pad.index;
      HEAP32[at + 1] = pad.connected ? 1 : 0;
      HEAPU32[at + 2] = pad.buttons >>> 0;
      for (let axis = 0; axis < 4; ++axis) HEAPF32[at + 3 + axis] = pad.axes[axis] || 0;
    });
    return taken.length;
  },

  kiemura_page_pads_playing: function (player1, player2) {
    Module.kiemuraPage.padsPlaying([player1, player2]);
  },

  kiemura_page_take_run__deps: ['$kiemuraCopyString'],
  kiemura_page_take_run: function (script, name, relay, join) {
    const request = Module.kiemuraPage.takeRun();
    if (!request) return 0;
    HEAPU32[script >> 2] = kiemuraCopyString(request.script || '');
    HEAPU32[name >> 2] = kiemuraCopyString(request.name || '');
    HEAPU32[relay >> 2] = kiemuraCopyString(request.relay || '');
    HEAPU32[join >> 2] = kiemuraCopyString(request.join || '');
    return request.kind;
  },

  kiemura_page_take_question: function () {
    return Module.kiemuraPage.takeQuestion() ? 1 : 0;
  },

  kiemura_page_take_leave: function () {
    return Module.kiemuraPage.takeLeave() ? 1 : 0;
  },

  kiemura_page_socket_open: function (url) {
    Module.kiemuraPage.socketOpen(UTF8ToString(url));
  },

  kiemura_page_socket_send: function (message) {
    Module.kiemuraPage.socketSend(UTF8ToString(message));
  },

  kiemura_page_socket_close: function () {
    Module.kiemuraPage.socketClose();
  },

  kiemura_page_take_socket_event__deps: ['$kiemuraCopyString'],
  kiemura_page_take_socket_event: function (text, time) {
    const event = Module.kiemuraPage.takeSocketEvent();
    if (!event) return 0;
    HEAPU32[text >> 2] = kiemuraCopyString(event.text || '');
    HEAPF64[time >> 3] = event.time;
    return event.kind;
  },

  kiemura_page_checkpoint: function (line) {
    Module.kiemuraPage.checkpoint(UTF8ToString(line));
  },

  kiemura_page_online_counts: function (counts) {
    Module.kiemuraPage.onlineCounts(JSON.parse(UTF8ToString(counts)));
  },

  kiemura_page_online_status: function (line, code, connection) {
    Module.kiemuraPage.onlineStatus({
      line: UTF8ToString(line),
      code: UTF8ToString(code),
      connection: UTF8ToString(connection),
    });
  },

  kiemura_page_show: function (rgba, height, first, last) {
    Module.kiemuraPage.show(HEAPU8.subarray(rgba, rgba + 640 * height * 4), height, first, last);
  },

  kiemura_page_run_started: function (kind) {
    Module.kiemuraPage.runStarted(kind);
  },

  kiemura_page_game_ended: function (at, end, record) {
    Module.kiemuraPage.gameEnded(UTF8ToString(at), UTF8ToString(end), UTF8ToString(record));
  },

  kiemura_page_answer: function (at, replay, record, text, indices, height) {
    Module.kiemuraPage.answer({
      at: UTF8ToString(at),
      replay: UTF8ToString(replay),
      record: UTF8ToString(record),
      text: UTF8ToString(text),
      indices: HEAPU8.slice(indices, indices + 640 * height),
      height: height,
    });
  },

  kiemura_page_run_ended: function (outcome, message, record) {
    Module.kiemuraPage.runEnded(UTF8ToString(outcome), UTF8ToString(message), UTF8ToString(record));
  },
});
