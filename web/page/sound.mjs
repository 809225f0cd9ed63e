// The speaker on WebAudio. The console hands the page its tone schedule
// after every change to it (console/model/tone_queue.h): the tones from now
// on, back to back, on the page's clock (performance.now() ms). The page
// keeps no schedule of its own: it plays the one last handed. Where sound
// can play, each audible tone is one square-wave oscillator on the audio
// clock; a tone handed again unchanged keeps its oscillator. The audio clock
// is pinned to the page's clock when a run of tones begins (no tone of the
// schedule before goes on in the new one), so tones of one run follow each
// other on it without gaps. What has ended by the time sound plays is not
// heard; the rest sounds on time, never later.
import { tell } from './events.mjs';

// A tone's frequency and length come from the console (console/model/timing.h).
const audibleLimitHz = 20000;
const speakerGain = 0.08;

const sound = {
  context: null,   // the AudioContext, once made
  output: null,    // the speaker's gain
  anchor: null,    // {page, context}: one moment on both clocks
  tones: [],       // the schedule last handed, with each tone's oscillator and record
};

// Makes the audio context, or resumes it: browsers let it run from a user
// activation on (a key, a click, the end of a tap), or from the start where
// they allow sound without one.
export function startAudio() {
  if (!sound.context) {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    try {
      sound.context = new Context();
    } catch (e) {
      return;
    }
    sound.output = sound.context.createGain();
    sound.output.gain.value = speakerGain;
    sound.output.connect(sound.context.destination);
    sound.context.onstatechange = () => {
      if (sound.context.state === 'running') scheduleWaiting();
    };
    tell('audio', { context: sound.context });
  }
  if (sound.context.state === 'suspended') sound.context.resume().catch(() => {});
}

const playing = () => sound.context !== null && sound.context.state === 'running';

function toAudioClock(pageMs) {
  return sound.anchor.context + (pageMs - sound.anchor.page) / 1000;
}

// What has gone by on the audio clock is not heard: the rest keeps its place.
function schedule(tone, now) {
  const audio = sound.context;
  if (!sound.anchor) sound.anchor = { page: now, context: audio.currentTime };
  const start = Math.max(toAudioClock(tone.start), audio.currentTime);
  const end = toAudioClock(tone.end);
  tone.record.audioStart = start;
  tone.record.audioEnd = end;
  if (tone.frequency > audibleLimitHz || end <= start) return;  // inaudible: a silent stretch
  const oscillator = new OscillatorNode(audio, { type: 'square', frequency: tone.frequency });
  tone.record.frequency = oscillator.frequency.value;
  oscillator.connect(sound.output);
  oscillator.onended = () => oscillator.disconnect();
  oscillator.start(start);
  oscillator.stop(end);
  tone.oscillator = oscillator;
}

function silence(tone) {
  if (!tone.oscillator) return;
  try {
    tone.oscillator.stop();
  } catch (e) { /* never started */ }
  tone.oscillator = null;
}

// Sound starts late (the first key or tap): what is still to come plays.
function scheduleWaiting() {
  const now = performance.now();
  sound.anchor = { page: now, context: sound.context.currentTime };
  for (const tone of sound.tones) if (!tone.oscillator && tone.end > now) schedule(tone, now);
}

const sameTone = (a, b) => a.divisor === b.divisor && a.start === b.start && a.end === b.end;

// The schedule from now on, as the console hands it: {divisor, frequency,
// start, end} for each tone, oldest first. It replaces the one before: a
// tone in both plays on as it is, a tone no longer in it (ended, or cut)
// stops, and a new one is added. Each tone has a record: divisor, frequency
// (hz) and length (ms); t, when it was first handed, and start and end, when
// it sounds, on the page's clock (ms); audioStart and audioEnd on the audio
// clock (s) once sound plays, and the frequency of its oscillator (none for
// an inaudible tone). A tone that a cut moves is handed anew.
export function playSchedule(list) {
  const now = performance.now();
  const next = list.map((t) => sound.tones.find((old) => sameTone(old, t)) || { ...t, oscillator: null, record: null });
  // A tone left out before its end was cut; one that has ended plays out.
  for (const old of sound.tones) if (!next.includes(old) && old.end > now) silence(old);
  // Nothing goes on: a new run, which the console has just begun (at once,
  // or at the cut). It starts on the audio clock now.
  if (!next.some((t) => t.record)) sound.anchor = next.length && playing() ? { page: next[0].start, context: sound.context.currentTime } : null;
  for (const tone of next) {
    if (tone.record) continue;
    tone.record = {
      divisor: tone.divisor, hz: tone.frequency, ms: tone.end - tone.start, t: now, start: tone.start, end: tone.end,
      audioStart: null, audioEnd: null, frequency: null,
    };
    tell('tone', { tone: tone.record });
    if (playing()) schedule(tone, now);
  }
  sound.tones = next;
}

export function stopSound() {
  for (const t of sound.tones) silence(t);
  sound.tones = [];
}
