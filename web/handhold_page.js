// The page around the game: the query's options as the game's arguments, the loading bar, the
// notes (no WebAssembly, no storage), a failed load said in words with "Try again", and
// handholdState() and handholdSavesPending() for tests, and a best climb handed to the page
// (a best climbs file dropped on it, or a link made by handholdClimbLink(level)) played in the
// game.
//
// Query keys and the options they become: seed=N -> --seed N, autoplay=1 -> --autoplay,
// frames=N -> --frames N, mute=1 -> --mute, headless=1 -> --headless (nothing drawn, frames as
// fast as the page runs them), replay=URL -> --replay FILE (the replay file at URL, relative to
// the page, downloaded with the game and written to FILE before it starts). The game's own parser checks the values, so a bad one is refused with
// the same line as on the command line. log=1 shows the game's log lines
// in the console at the normal level (they are debug-level otherwise).
(function () {
  'use strict';

  const canvas = document.getElementById('canvas');
  const overlay = document.getElementById('overlay');
  const bar = document.getElementById('bar');
  const fill = bar.firstElementChild;
  const status = document.getElementById('status');
  const note = document.getElementById('note');
  const retry = document.getElementById('retry');
  retry.addEventListener('click', () => window.location.reload());

  function showNote(text) {
    note.textContent = text;
    note.hidden = false;
  }

  // The game cannot run: the overlay stays, with the reason in place of the bar (and a "Try
  // again" button where trying again can help). The loader's own status lines stop here.
  let stopped = false;
  function stop(text, canRetry = false) {
    stopped = true;
    overlay.hidden = false;
    bar.hidden = true;
    status.textContent = text;
    retry.hidden = !canRetry;
  }

  // Until the game runs, any failure is a failed load: a file that did not come (the loader
  // throws from its request's callback), a refused compile, storage that would not open.
  let running = false;
  const loadFailed = (what) =>
    stop('The game could not be loaded (' + what + '). Check the connection and try again.', true);
  window.addEventListener('error', (e) => {
    if (!running && !stopped) loadFailed(e.message || 'a file did not arrive');
  });
  window.addEventListener('unhandledrejection', (e) => {
    if (!running && !stopped) loadFailed(String((e.reason && e.reason.message) || e.reason || 'a file did not arrive'));
  });

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    stop('Handhold needs WebAssembly, which this browser does not offer or has turned off.');
    return;
  }

  const query = new URLSearchParams(window.location.search);
  const flag = (name) => query.has(name) && !['0', 'false', 'no'].includes(query.get(name));
  const args = [];
  if (query.has('seed')) args.push('--seed', query.get('seed'));
  if (query.has('frames')) args.push('--frames', query.get('frames'));
  if (flag('autoplay')) args.push('--autoplay');
  if (flag('mute')) args.push('--mute');
  if (flag('headless')) args.push('--headless');
  const replayFile = '/replay.txt';
  if (query.has('replay')) args.push('--replay', replayFile);

  let replayText = null;  // the replay's lines (replay=URL), downloaded with the game
  const refusals = [];  // the game's own one-line reasons ("handhold: ...")
  let noteShown = false;
  let storeFailing = false;  // the last store of the saves failed
  let lateFiles = null;  // files.json's list of what comes after the first frame
  const logLine = flag('log') ? console.log : console.debug;

  window.Module = {
    arguments: args,
    canvas: canvas,
    // Before main: the replay of the query, as the file the arguments name.
    preRun: [() => replayText !== null && window.Module.FS.writeFile(replayFile, replayText)],
    print: (text) => logLine(text),
    printErr: (text) => {
      if (text.startsWith('handhold:')) {
        refusals.push(text);
        console.error(text);
      } else {
        logLine(text);
      }
    },
    // The page's own downloads drive the bar (loadGame); the loader's status lines are not shown.
    setStatus: () => {},
    // The saves are loaded (or there is no storage): the game starts with the next frame.
    onSavesLoaded: (persistent) => {
      running = true;
      watchLinkedClimb();
      loadLater(lateFiles);
      keepBackInTheGame();
      fill.style.width = '100%';
      overlay.hidden = true;
      canvas.focus();
      if (!persistent) {
        noteShown = true;
        showNote('Progress will not be kept: this browser window offers no storage (a private window?).');
      }
    },
    // A store of the saves failed (the browser's storage is full or refused it): the game keeps
    // the progress in memory and tries again by itself; the note says so until a store works.
    onSavesStored: (ok) => {
      if (!ok && !storeFailing) {
        storeFailing = true;
        showNote('Progress could not be saved: this browser\'s storage is full or refused it. The game keeps trying.');
      } else if (ok && storeFailing) {
        storeFailing = false;
        note.hidden = true;
      }
    },
    // A climb runs (or stops): the screen is kept awake only while one runs and the tab shows.
    onClimbing: (climbing) => {
      wantAwake = climbing;
      updateWakeLock();
    },
    // A catch or a fall, with the sound on: a short buzz where the browser can.
    onMoment: (what) => {
      if (typeof navigator.vibrate === 'function') navigator.vibrate(what === 'fall' ? [40, 60, 90] : 12);
    },
    onGameExit: (code) => {
      if (code !== 0) stop(refusals.join('\n') || 'The game stopped (exit status ' + code + ').');
    },
    onAbort: (what) => (running ? stop('The game stopped: ' + what) : loadFailed(String(what))),
  };

  // The game's exports exist as names before the WebAssembly is instantiated, but cannot be
  // called until the runtime is up.
  let runtimeReady = false;
  window.Module.onRuntimeInitialized = () => {
    runtimeReady = true;
  };

  // The --state JSON of the run as it is now, as a string ("null" before the game starts).
  window.handholdState = () =>
    runtimeReady ? window.Module.UTF8ToString(window.Module._handhold_state()) : 'null';

  // True while the last saves are not yet in the browser's storage (a reload now would load the
  // ones before them).
  window.handholdSavesPending = () => runtimeReady && window.Module._handhold_saves_pending() !== 0;

  // The best climbs file of the run, as JSON text ("null" before the saves are loaded).
  window.handholdBestClimbs = () =>
    runtimeReady ? window.Module.UTF8ToString(window.Module._handhold_best_climbs()) : 'null';
  // Plays a best climb: `text` is a best climbs file (of several climbs, the level now played).
  // "" when it plays, else why not, in words.
  window.handholdWatch = (text) =>
    runtimeReady ? window.Module.ccall('handhold_watch', 'string', ['string'], [text]) : 'the game has not started yet';

  // A link that sends one best climb to a friend on the same build: this page with
  // #climb=<the file of that one climb, deflated, in base64url>. null when the level has none.
  const fromBase64url = (text) =>
    Uint8Array.from(atob(text.replace(/-/g, '+').replace(/_/g, '/')), (c) => c.charCodeAt(0));
  const squeeze = async (bytes, stream) => new Uint8Array(await new Response(new Blob([bytes]).stream().pipeThrough(stream)).arrayBuffer());
  window.handholdClimbLink = async (level) => {
    const book = JSON.parse(window.handholdBestClimbs());
    const record = book && book.records.find((r) => r.level === level);
    if (!record) return null;
    const one = new TextEncoder().encode(JSON.stringify({ ...book, records: [record] }));
    const packed = await squeeze(one, new CompressionStream('deflate-raw'));
    let text = '';
    for (let i = 0; i < packed.length; i += 0x8000) text += String.fromCharCode(...packed.subarray(i, i + 0x8000));
    return window.location.origin + window.location.pathname + window.location.search + '#climb=' +
      btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  };

  // A climb handed over: said in the note when it cannot be played, and played when it can. The
  // game takes it once its saves are loaded and its boot has run; until then it is asked again.
  function watchClimb(text, tries = 100) {
    const answer = window.handholdWatch(text);
    if (answer === 'the game has not started yet' && tries > 0) {
      setTimeout(() => watchClimb(text, tries - 1), 100);
      return;
    }
    if (answer !== '') showNote('That climb cannot be played here: ' + answer + '.');
  }
  // #climb=... on the page's address: played once, then taken off the address (a reload plays
  // the game, not the climb again).
  function watchLinkedClimb() {
    const hash = window.location.hash;
    if (!hash.startsWith('#climb=')) return;
    window.history.replaceState(window.history.state, '', window.location.pathname + window.location.search);
    let packed;
    try {
      packed = fromBase64url(hash.slice('#climb='.length));
    } catch (e) {
      showNote('That link holds no climb this game can read.');
      return;
    }
    squeeze(packed, new DecompressionStream('deflate-raw'))
      .then((bytes) => watchClimb(new TextDecoder().decode(bytes)))
      .catch(() => showNote('That link holds no climb this game can read.'));
  }
  // A best climbs file dropped anywhere on the page.
  document.addEventListener('dragover', (e) => e.preventDefault());
  document.addEventListener('drop', (e) => {
    e.preventDefault();
    const file = e.dataTransfer && e.dataTransfer.files && e.dataTransfer.files[0];
    if (!file || !running) return;
    if (file.size > 32 * 1024 * 1024) {
      showNote('That file is too large to be a best climb.');
      return;
    }
    file.text().then(watchClimb, () => showNote('That file could not be read.'));
  });

  // The service worker keeps the game's files for the next visit and for offline play. ?sw=0
  // leaves it out (a page that must see the network, such as a measurement).
  if ('serviceWorker' in navigator && !(query.has('sw') && !flag('sw')))
    navigator.serviceWorker.register('sw.js').catch((e) => console.debug('service worker: ' + e.message));

  // Ask the browser not to evict the saves under storage pressure (it may say no; fine).
  if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});

  // The three files the first frame waits for are downloaded here, so that the bar follows
  // every byte of them (files.json, written by the build, gives their sizes as they arrive,
  // decoded, and their content hashes: "handhold.wasm?v=HASH" may be kept by the browser for
  // good, a new build having new URLs). The WebAssembly and the data are handed to the game's
  // loader (wasmBinary, getPreloadedPackage), which then downloads nothing itself.
  const gameFiles = ['handhold.js', 'handhold.wasm', 'handhold.data'];
  function showProgress(fraction) {
    const percent = Math.min(100, Math.floor(100 * fraction));
    fill.style.width = percent + '%';
    bar.setAttribute('aria-valuenow', String(percent));
    if (!stopped) status.textContent = 'Loading… ' + percent + ' %';
  }
  async function download(name, hash, counted) {
    const response = await fetch(hash ? name + '?v=' + encodeURIComponent(hash) : name).catch(() => {
      throw new Error(name + ' did not arrive');
    });
    if (!response.ok) throw new Error(name + ' did not arrive (' + response.status + ')');
    if (!response.body) {
      const whole = await response.arrayBuffer();
      counted(whole.byteLength);
      return whole;
    }
    const reader = response.body.getReader();
    const chunks = [];
    let length = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      chunks.push(value);
      length += value.length;
      counted(value.length);
    }
    const bytes = new Uint8Array(length);
    let at = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, at);
      at += chunk.length;
    }
    return bytes.buffer;
  }
  async function loadGame() {
    const files = await fetch('files.json')
      .then((r) => (r.ok ? r.json() : {}))
      .catch(() => ({}));
    const total = gameFiles.reduce((sum, f) => sum + (Number(files[f] && files[f].size) || 0), 0);
    let received = 0;
    const counted = (n) => {
      received += n;
      if (total > 0) showProgress(received / total);
    };
    const replay = query.has('replay')
      ? fetch(query.get('replay')).then((r) => (r.ok ? r.text() : Promise.reject(new Error(String(r.status)))))
          .catch((e) => Promise.reject(new Error('the replay ' + query.get('replay') + ' did not arrive: ' + e.message)))
      : null;
    const [js, wasm, data] = await Promise.all(gameFiles.map((f) => download(f, files[f] && files[f].hash, counted)));
    if (replay) replayText = await replay;
    lateFiles = files;
    window.Module.wasmBinary = wasm;
    window.Module.getPreloadedPackage = (name) => (name.endsWith('handhold.data') ? data : null);
    const script = document.createElement('script');
    script.textContent = new TextDecoder().decode(js);
    document.body.appendChild(script);
  }
  // The files the first frame does not wait for (the party's music), fetched once the game
  // runs and written where the game reads them. One that does not come is only missed there.
  function loadLater(files) {
    for (const [name, f] of Object.entries((files && files.late) || {}))
      fetch(name + '?v=' + encodeURIComponent(f.hash))
        .then((r) => (r.ok ? r.arrayBuffer() : Promise.reject(new Error(String(r.status)))))
        .then((bytes) => window.Module.FS.writeFile(f.path, new Uint8Array(bytes)))
        .catch((e) => console.debug(name + ' did not arrive: ' + e.message));
  }
  loadGame().catch((e) => {
    if (!stopped) loadFailed(e.message);
  });

  // The screen's wake lock, held while a climb runs in a shown tab (the browser drops it when
  // the tab hides; it is asked for again when the tab shows).
  let wantAwake = false;
  let wakeLock = null;  // the lock, 'asking' while the browser answers, or null
  function updateWakeLock() {
    const want = wantAwake && !document.hidden;
    if (want && wakeLock === null && navigator.wakeLock) {
      wakeLock = 'asking';
      navigator.wakeLock.request('screen').then(
        (lock) => {
          wakeLock = lock;
          lock.addEventListener('release', () => {
            if (wakeLock === lock) wakeLock = null;
          });
          if (!(wantAwake && !document.hidden)) updateWakeLock();
        },
        (e) => {
          wakeLock = null;
          console.debug('wake lock: ' + e.message);
        },
      );
    } else if (!want && wakeLock !== null && wakeLock !== 'asking') {
      const lock = wakeLock;
      wakeLock = null;
      lock.release().catch(() => {});
    }
  }
  document.addEventListener('visibilitychange', updateWakeLock);

  // On a phone's browser (not an installed, standalone game) the first touch asks for the whole
  // screen; ?fullscreen=0 leaves the page as it is.
  const standalone =
    window.matchMedia('(display-mode: fullscreen), (display-mode: standalone)').matches || navigator.standalone === true;
  if (!standalone && !(query.has('fullscreen') && !flag('fullscreen'))) {
    const askFullscreen = (e) => {
      if (e.pointerType !== 'touch') return;
      document.removeEventListener('pointerup', askFullscreen, true);
      if (document.fullscreenEnabled && !document.fullscreenElement)
        document.documentElement.requestFullscreen({ navigationUI: 'hide' }).catch(() => {});
    };
    document.addEventListener('pointerup', askFullscreen, true);
  }

  // Android's back button (and the browser's): while a panel is open, or in the party, it is the
  // game's Escape and the page keeps its history entry; from the climb's own screen it leaves.
  function atFirstScreen() {
    const s = JSON.parse(window.handholdState());
    if (s === null) return true;
    if (s.scene !== 'Main') return false;
    return !Object.entries(s.ui.shown).some(
      ([name, shown]) => shown && name.startsWith('panel') && name !== 'panelGame' && name !== 'panelTutorial',
    );
  }
  function pressEscape() {
    for (const type of ['keydown', 'keyup'])
      canvas.dispatchEvent(new KeyboardEvent(type, { key: 'Escape', code: 'Escape', bubbles: true, cancelable: true }));
  }
  function keepBackInTheGame() {
    window.history.pushState({ handhold: true }, '');
    window.addEventListener('popstate', () => {
      if (!runtimeReady || stopped || atFirstScreen()) {
        window.history.back();
        return;
      }
      pressEscape();
      window.history.pushState({ handhold: true }, '');
    });
  }

  // Keys reach the game wherever the page is pressed: a press beside the game (the bars of a
  // wide screen) gives the focus back to it rather than to the page.
  document.addEventListener('pointerdown', (e) => {
    if (e.target === canvas || e.target === retry) return;
    e.preventDefault();
    canvas.focus();
  });
})();
